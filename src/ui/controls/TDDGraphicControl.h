#pragma once
// Base of the skinned controls that draw from a skin image: it owns that image. Setting
// the image copies it and repaints at once; a control may also load or change Image()
// in place and call Repaint itself.

#include "core/gfx/TDDBitmap32.h"
#include "ui/controls/SkinnedWidget.h"

namespace velmo {

class TDDGraphicControl : public SkinnedWidget {
    Q_OBJECT
  public:
    explicit TDDGraphicControl(QWidget* parent = nullptr);

    TDDBitmap32& Image() { return image_; }
    const TDDBitmap32& Image() const { return image_; }
    void SetImage(const TDDBitmap32& image);

  private:
    TDDBitmap32 image_;
};

}  // namespace velmo
