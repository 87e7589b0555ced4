#include "ui/forms/TDDFormEx.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/gfx/BitmapImage.h"

namespace velmo {

TDDFormEx::TDDFormEx(QWidget* parent) : TDDForm(parent) {
    // The background (and the frame over it) covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TDDFormEx::~TDDFormEx() = default;

void TDDFormEx::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (background_.Width() < width() || background_.Height() < height())
        painter.fillRect(event->rect(), Qt::black);
    DrawToDC(background_, painter, 0, 0, event->rect());
}

}  // namespace velmo
