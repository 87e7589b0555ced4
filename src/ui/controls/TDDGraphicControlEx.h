#pragma once
// A skinned image control that sits on a skinned form and shows the form through its
// transparent pixels: before its sprites are drawn, the part of the form's background
// under the control is copied into the picture (CopyParentBackground). Buttons, sliders,
// the spectrum view and the window frame derive from it.

#include "ui/controls/TDDGraphicControl.h"

namespace velmo {

class TDDGraphicControlEx : public TDDGraphicControl {
    Q_OBJECT
  public:
    explicit TDDGraphicControlEx(QWidget* parent = nullptr);

    // When the parent is a SkinBackgroundSource with a background, copies the rectangle
    // (left, top, width, height) of that background to (0, 0) of `target`, replacing its
    // pixels, alpha included. Otherwise `target` is left as it is.
    void CopyParentBackground(TDDBitmap32& target) const;

  protected:
    void ComposeBackdrop(TDDBitmap32& frame) override;
};

}  // namespace velmo
