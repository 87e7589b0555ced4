/*
 * Maps border zones to resize cursors and lets a form start its move loop from a press at its
 * edges or from the cursor's current position.
 */
#include "ui/forms/WindowHelpers.h"

#include <QCursor>
#include <QWidget>

#include "ui/forms/TDDForm.h"

namespace velmo {

Qt::CursorShape CursorForZone(EdgeZone zone) {
    switch (zone) {
        case EdgeZone::TopLeft:
        case EdgeZone::BottomRight:
            return Qt::SizeFDiagCursor;
        case EdgeZone::BottomLeft:
        case EdgeZone::TopRight:
            return Qt::SizeBDiagCursor;
        case EdgeZone::Left:
        case EdgeZone::Right:
            return Qt::SizeHorCursor;
        case EdgeZone::Top:
        case EdgeZone::Bottom:
            return Qt::SizeVerCursor;
        case EdgeZone::None:
            break;
    }
    return Qt::ArrowCursor;
}

bool EdgeResize(TDDForm& form, int x, int y, int border, bool pressed) {
    const EdgeZone zone = EdgeZoneAt(x, y, form.width(), form.height(), border);
    // The cursor is set before the press check, so hovering alone updates it, and it decides
    // whether TDDForm::StartsDrag sees the arrow on the next press.
    form.setCursor(CursorForZone(zone));
    if (zone == EdgeZone::None)
        return pressed;
    // A borderless window's client area starts at its frame's corner.
    if (pressed)
        form.StartMoveLoop(zone, form.geometry().topLeft() + QPoint(x, y));
    return false;
}

void DragMove(TDDForm& form) {
    // QCursor::pos is already in global coordinates, as the move loop expects.
    form.StartMoveLoop(EdgeZone::None, QCursor::pos());
}

void CloseIfPresent(QWidget* window) {
    if (window)
        window->close();
}

}  // namespace velmo
