/*
 * Adds a second set of three offsets used while checked and enabled. Draw hands them to
 * DrawStatePictures in place of the plain ones, so hover, press and fading behave the same in both
 * sets. The offset setters only schedule an update, while SetChecked repaints at once.
 */
#include "ui/controls/TDDCheckedButton.h"

namespace velmo {

TDDCheckedButton::TDDCheckedButton(QWidget* parent) : TDDButton(parent) {}

void TDDCheckedButton::SetCheckedX(std::int16_t v) {
    checkedX_ = v;
    update();
}

void TDDCheckedButton::SetCheckedY(std::int16_t v) {
    checkedY_ = v;
    update();
}

void TDDCheckedButton::SetCheckedPX(std::int16_t v) {
    checkedPX_ = v;
    update();
}

void TDDCheckedButton::SetCheckedPY(std::int16_t v) {
    checkedPY_ = v;
    update();
}

void TDDCheckedButton::SetCheckedHX(std::int16_t v) {
    checkedHX_ = v;
    update();
}

void TDDCheckedButton::SetCheckedHY(std::int16_t v) {
    checkedHY_ = v;
    update();
}

void TDDCheckedButton::SetChecked(bool checked) {
    checked_ = checked;
    Repaint();
}

void TDDCheckedButton::Draw(TDDBitmap32& frame) {
    if (checked_ && isEnabled())
        DrawStatePictures(frame, checkedX_, checkedY_, checkedPX_, checkedPY_, checkedHX_,
                          checkedHY_);
    else
        TDDButton::Draw(frame);
}

}  // namespace velmo
