#pragma once
// The helpers the borderless windows share to be moved and resized with the mouse, and
// to close a window that may not exist.

#include <Qt>

#include "core/skin/WindowSizing.h"

class QWidget;

namespace velmo {

class TDDForm;

// The border every window passes to EdgeResize.
constexpr int kResizeBorder = 6;

// Border hit test at (x, y) in the form's client area: inside a border zone the form's
// cursor becomes that zone's resize cursor and, when `pressed`, a resize in that
// direction starts; the result is then false. Outside every zone the cursor becomes the
// default one and the result is `pressed`.
bool EdgeResize(TDDForm& form, int x, int y, int border, bool pressed);

// The resize cursor of a zone (the arrow for none).
Qt::CursorShape CursorForZone(EdgeZone zone);

// Lets the user move the form with the mouse button that is down now, as if its
// background had been pressed (the move loop snaps it as usual).
void DragMove(TDDForm& form);

// Closes the window when there is one.
void CloseIfPresent(QWidget* window);

}  // namespace velmo
