#pragma once
// The handlers of the skin elements, one per kind, each applying its element's
// attributes to its control in the order that kind has always used (a later property can
// repaint or re-lay out what an earlier one set, and an error part-way keeps what came
// before). Kinds whose ids belong to one window ("button", "ckbutton", "label") look the
// id up in the table of the window being read; the others find their control by id alone.

#include "core/skin/SkinAttributes.h"
#include "core/skin/SkinFileReader.h"
#include "ui/skin/SkinTargets.h"

namespace velmo {

class TSkinnedWindow;

void ApplyWindowElement(TSkinnedWindow& window, const SkinAttributes& a);
// The window element's size limits and size only (no image, frame or shape).
void ApplyWindowSize(TSkinnedWindow& window, const SkinAttributes& a);
void ApplyButtonElement(const SkinTargets& w, SkinWindowId window, const SkinAttributes& a);
void ApplyCheckButtonElement(const SkinTargets& w, SkinWindowId window, const SkinAttributes& a);
void ApplyLabelElement(const SkinTargets& w, SkinWindowId window, const SkinAttributes& a);
void ApplyScrollTextElement(const SkinTargets& w, const SkinAttributes& a);
void ApplySliderElement(const SkinTargets& w, const SkinAttributes& a);
void ApplyListElement(const SkinTargets& w, const SkinAttributes& a);
void ApplyVisualElement(const SkinTargets& w, const SkinAttributes& a);
void ApplyPanelElement(const SkinTargets& w, const SkinAttributes& a);
void ApplyTextElement(const SkinTargets& w, const SkinAttributes& a);

}  // namespace velmo
