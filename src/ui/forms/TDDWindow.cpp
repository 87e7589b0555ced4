/*
 * Implements the skinned frame control. It tracks its parent's size through an event filter and
 * renders the frame pieces over the interior colour into the parent TDDFormEx's background. It
 * records what it last rendered, so later paints copy from the background instead of rendering
 * again. The image's OnChange bumps a version counter that takes part in that check. BuildShape
 * turns the not fully opaque pixels of the four corner pieces into regions once, and ApplyShape
 * places them at the current corners after each resize.
 */
#include "ui/forms/TDDWindow.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include "core/skin/ShapeRuns.h"
#include "ui/forms/TDDFormEx.h"
#include "ui/gfx/BitmapImage.h"

namespace velmo {

namespace {

QRegion RegionOf(const std::vector<TRect>& runs) {
    QRegion region;
    for (const TRect& r : runs)
        region += QRect(r.Left, r.Top, r.Width(), r.Height());
    return region;
}

}  // namespace

TDDWindow::TDDWindow(QWidget* parent) : TDDGraphicControlEx(parent) {
    // A new skin image (loaded or assigned) means a new frame.
    Image().OnChange = [this] { ++imageVersion_; };
    if (parent) {
        parent->installEventFilter(this);
        FillParent();
    }
    if (auto* form = dynamic_cast<TDDFormEx*>(parent))
        form->SetFrame(this);
}

TDDWindow::~TDDWindow() = default;

void TDDWindow::SetColor(TColor color) {
    color_ = color;
    Repaint();
}

void TDDWindow::FillParent() {
    if (QWidget* p = parentWidget())
        setGeometry(0, 0, p->width(), p->height());
}

bool TDDWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FillParent();
    // Returning false lets the resize reach the parent as well.
    return false;
}

void TDDWindow::RenderFrame(TDDBitmap32& target) const {
    // At the image's scale: the controls copy from it at that scale too.
    const int scale = Image().Scale();
    // The bitmap gets width*scale by height*scale pixels. Example: a 200x100 control at scale 2
    // gets 400x200 pixels, while its unit size stays 200x100.
    target.SetSize(width() * scale, height() * scale);
    target.SetScale(scale);
    target.Clear(ColorToColor32(color_));
    for (const PiecePlacement& p : PlaceFramePieces(pieces_, width(), height()))
        Image().CopyTo(target, p.x, p.y, p.source.ToRect());
}

// Left empty: RenderFrame clears the whole target to the interior colour, so nothing lies beneath
// the frame to compose.
void TDDWindow::ComposeBackdrop(TDDBitmap32&) {}

void TDDWindow::Draw(TDDBitmap32& frame) {
    // The frame goes into the form's background first, where the controls above find it.
    if (auto* form = dynamic_cast<TDDFormEx*>(parentWidget())) {
        RenderFrame(form->Background());
        // The control's own frame bitmap is then filled from the form's background, so both hold
        // the same image.
        form->Background().CopyTo(frame, 0, 0, form->Background().UnitBounds());
    } else {
        RenderFrame(frame);
    }
}

void TDDWindow::paintEvent(QPaintEvent* event) {
    auto* form = dynamic_cast<TDDFormEx*>(parentWidget());
    // A control of zero size, or one not inside a TDDFormEx, falls back to the base painting.
    if (!form || width() <= 0 || height() <= 0) {
        TDDGraphicControlEx::paintEvent(event);
        return;
    }
    BringBackgroundUpToDate();
    QPainter painter(this);
    DrawToDC(form->Background(), painter, 0, 0, event->rect());
}

void TDDWindow::BringBackgroundUpToDate() {
    auto* form = dynamic_cast<TDDFormEx*>(parentWidget());
    // Rendering is skipped only when the recorded pieces, colour, size and version match and the
    // background's scale and unit size match as well.
    if (!form || width() <= 0 || height() <= 0 || FrameIsCurrent(form->Background()))
        return;
    RenderFrame(form->Background());
    // The record is taken after rendering, so it describes exactly what the background now holds.
    rendered_ = RenderedFrame{pieces_, color_, width(), height(), imageVersion_};
}

bool TDDWindow::FrameIsCurrent(const TDDBitmap32& background) const {
    return rendered_ && rendered_->pieces == pieces_ && rendered_->color == color_ &&
           rendered_->width == width() && rendered_->height == height() &&
           rendered_->imageVersion == imageVersion_ && background.Scale() == Image().Scale() &&
           background.UnitWidth() == width() && background.UnitHeight() == height();
}

void TDDWindow::BuildShape(bool enabled) {
    // All four regions are cleared first, so disabling the shape leaves HasShape false.
    tlShape_.reset();
    trShape_.reset();
    blShape_.reset();
    brShape_.reset();
    QWidget* form = window();
    if (!enabled) {
        form->clearMask();
        return;
    }
    tlShape_ = RegionOf(TranslucentRuns(Image(), pieces_.TL));
    trShape_ = RegionOf(TranslucentRuns(Image(), pieces_.TR));
    blShape_ = RegionOf(TranslucentRuns(Image(), pieces_.BL));
    brShape_ = RegionOf(TranslucentRuns(Image(), pieces_.BR));
    ApplyShape();
}

void TDDWindow::ApplyShape() {
    QWidget* form = window();
    const int w = form->width();
    const int h = form->height();
    // Each corner's region removes its pixels; where two overlap, the overlap stays.
    QRegion shape(0, 0, w, h);
    shape = shape.xored(*tlShape_);
    // Each corner region is moved from its own coordinates to its corner. Example: a 300-wide form
    // with a 20-wide top-right piece shifts that region by (280, 0).
    shape = shape.xored(trShape_->translated(w - pieces_.TR.w, 0));
    shape = shape.xored(blShape_->translated(0, h - pieces_.BL.h));
    shape = shape.xored(brShape_->translated(w - pieces_.BR.w, h - pieces_.BR.h));
    form->setMask(shape);
}

void TDDWindow::Resized() {
    // Without a shape the form keeps its plain rectangle and nothing is reapplied.
    if (HasShape())
        ApplyShape();
}

}  // namespace velmo
