#pragma once
// A plain panel: a child area filled with one colour that holds other controls (the
// empty-playlist panel, the share window's page area).

#include <QWidget>

#include "core/gfx/Color32.h"

namespace velmo {

class TPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TPanel(QWidget* parent = nullptr);

    // As skins give colours (0x00BBGGRR).
    TColor Color() const { return color_; }
    void SetColor(TColor color);

  private:
    TColor color_ = clBtnFace;
};

}  // namespace velmo
