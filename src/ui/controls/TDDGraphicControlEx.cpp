/*
 * Fills a control's picture with the part of its parent's skin background lying under it. The
 * parent is looked up as a SkinBackgroundSource, and a parent of another type or with no
 * background leaves the picture untouched. The control's x() and y() within the parent place the
 * source rectangle.
 */
#include "ui/controls/TDDGraphicControlEx.h"

#include "ui/controls/SkinBackgroundSource.h"

namespace velmo {

TDDGraphicControlEx::TDDGraphicControlEx(QWidget* parent) : TDDGraphicControl(parent) {}

void TDDGraphicControlEx::CopyParentBackground(TDDBitmap32& target) const {
    const auto* source = dynamic_cast<const SkinBackgroundSource*>(parentWidget());
    if (source == nullptr)
        return;
    if (const TDDBitmap32* background = source->SkinBackground())
        background->CopyTo(target, 0, 0, RectXYWH(x(), y(), width(), height()));
}

// For a paint area (4, 0, 10, 8) on a control at (100, 20), the source rectangle (104, 20, 10, 8)
// lands at (4, 0) of the frame.
void TDDGraphicControlEx::ComposeBackdrop(TDDBitmap32& frame) {
    // Only the part being painted: the rest of the frame is not shown.
    const auto* source = dynamic_cast<const SkinBackgroundSource*>(parentWidget());
    if (source == nullptr)
        return;
    const QRect area = PaintArea();
    if (const TDDBitmap32* background = source->SkinBackground())
        background->CopyTo(frame, area.x(), area.y(),
                           RectXYWH(x() + area.x(), y() + area.y(), area.width(), area.height()));
}

}  // namespace velmo
