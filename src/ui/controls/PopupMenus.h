#pragma once
// Popup menus as the skinned controls use them. A menu's AutoPopup switch says who shows
// it: on (the default), Qt shows it for a context-menu request on the control; off, only
// the control's own rules do (a menu button drops it below itself, a right release pops
// it up at the cursor). The switch travels with the menu as a dynamic property, so every
// control that shares a menu sees the same value.

#include <QPoint>

class QMenu;

namespace velmo {

void SetMenuAutoPopup(QMenu* menu, bool on);
bool MenuAutoPopup(const QMenu* menu);

// Shows `menu` at a global position without blocking.
void PopupMenuAt(QMenu* menu, QPoint globalPos);

}  // namespace velmo
