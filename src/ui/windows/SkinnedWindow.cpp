/*
 * Gives the skinned windows their common start: the form takes its design size, its DDWindow1
 * frame goes beneath the other controls, and the form's mouse hooks lead to edge resizing, which
 * acts only in the normal window state.
 */
#include "ui/windows/SkinnedWindow.h"

#include "ui/forms/WindowHelpers.h"

namespace velmo {

TSkinnedWindow::TSkinnedWindow(int designWidth, int designHeight) {
    resize(designWidth, designHeight);
    DDWindow1 = new TDDWindow(this);
    DDWindow1->lower();
    OnFormMouseDown = [this](QWidget* s, const MouseInfo& i) { FormMouseDown(s, i); };
    OnFormMouseMove = [this](QWidget* s, const MouseInfo& i) { FormMouseMove(s, i); };
}

void TSkinnedWindow::FormMouseDown(QWidget*, const MouseInfo& info) {
    // Only a single left press resizes; the last argument is true here and false on hover, which
    // only sets the cursor.
    if (info.button == Qt::LeftButton && !info.doubleClick && InNormalState())
        EdgeResize(*this, info.pos.x(), info.pos.y(), kResizeBorder, true);
}

void TSkinnedWindow::FormMouseMove(QWidget*, const MouseInfo& info) {
    if (InNormalState())
        EdgeResize(*this, info.pos.x(), info.pos.y(), kResizeBorder, false);
}

}  // namespace velmo
