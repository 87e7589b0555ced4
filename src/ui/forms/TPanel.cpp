/*
 * Fills the panel with its colour by setting the palette's window role and letting Qt paint the
 * background automatically.
 */
#include "ui/forms/TPanel.h"

#include <QPalette>

namespace velmo {

TPanel::TPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    SetColor(color_);
}

void TPanel::SetColor(TColor color) {
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(ColorToColor32(color)));
    setPalette(p);
}

}  // namespace velmo
