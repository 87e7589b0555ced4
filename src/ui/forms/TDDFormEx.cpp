/*
 * Paints the skinned form from its background bitmap, asking the registered frame to re-render
 * that bitmap first when it is out of date. It also reports the frame image's scale to controls
 * that copy from the background.
 */
#include "ui/forms/TDDFormEx.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/forms/TDDWindow.h"
#include "ui/gfx/BitmapImage.h"

namespace velmo {

TDDFormEx::TDDFormEx(QWidget* parent) : TDDForm(parent) {
    // The background (and the frame over it) covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TDDFormEx::~TDDFormEx() = default;

const TDDBitmap32* TDDFormEx::SkinBackground() const {
    if (frame_)
        frame_->BringBackgroundUpToDate();
    return &background_;
}

int TDDFormEx::SkinScale() const {
    return frame_ ? frame_->Image().Scale() : 1;
}

void TDDFormEx::SetFrame(TDDWindow* frame) {
    frame_ = frame;
}

void TDDFormEx::paintEvent(QPaintEvent* event) {
    SkinBackground();
    QPainter painter(this);
    // With opaque painting Qt does not clear the widget, so the part a smaller background leaves
    // uncovered has to be filled here.
    if (background_.UnitWidth() < width() || background_.UnitHeight() < height())
        painter.fillRect(event->rect(), Qt::black);
    DrawToDC(background_, painter, 0, 0, event->rect());
}

}  // namespace velmo
