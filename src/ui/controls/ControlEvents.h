#pragma once
// The events the skinned controls raise. A handler that is not set is skipped; the
// sender is the control that raised the event, so one handler can serve several controls.

#include <QPoint>
#include <Qt>

#include <functional>

class QWidget;

namespace velmo {

struct MouseInfo {
    // The button that was pressed or released; NoButton for moves.
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    // In the control's own coordinates, that is skin pixels.
    QPoint pos;
    // The second press of a double click.
    bool doubleClick = false;

    bool Shift() const { return modifiers.testFlag(Qt::ShiftModifier); }
};

using NotifyEvent = std::function<void(QWidget* sender)>;
using MouseEvent = std::function<void(QWidget* sender, const MouseInfo& info)>;

}  // namespace velmo
