/*
 * Holds the skin image for derived controls; SetImage assigns from the given bitmap, then
 * repaints.
 */
#include "ui/controls/TDDGraphicControl.h"

namespace velmo {

TDDGraphicControl::TDDGraphicControl(QWidget* parent) : SkinnedWidget(parent) {}

void TDDGraphicControl::SetImage(const TDDBitmap32& image) {
    image_.Assign(&image);
    Repaint();
}

}  // namespace velmo
