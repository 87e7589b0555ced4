#pragma once
// Placing a skinned control on its window one property at a time, as the skin elements
// do: each side of the bounds and the anchors go through the window's anchor layout, so
// the control follows later size changes from where the skin put it. Also the font and
// colour properties of the plain Qt controls (labels, the search box).

#include <string_view>

#include "core/gfx/Color32.h"
#include "core/skin/SkinAttributes.h"

class QWidget;

namespace velmo {

void SetControlLeft(QWidget* control, int left);
void SetControlTop(QWidget* control, int top);
void SetControlWidth(QWidget* control, int width);
void SetControlHeight(QWidget* control, int height);
void SetControlAnchors(QWidget* control, Anchors anchors);
// Left, Top, Width, Height from "x", "y", "w", "h", in that order.
void PlaceFromXYWH(QWidget* control, const SkinAttributes& a);

void SetFontName(QWidget* control, std::string_view name);
// In points; 0 leaves the size, a negative value is a height in pixels.
void SetFontSize(QWidget* control, int size);
void SetTextColor(QWidget* control, TColor color);
void SetBaseColor(QWidget* control, TColor color);

}  // namespace velmo
