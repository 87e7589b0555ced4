/*
 * A skinned slider whose position, drawing and mouse handling all work through one pixel offset,
 * thumbPos_, and one track value, value_. A Geometry snapshot, rebuilt on every call from the
 * current settings and widget size, is handed to the SliderMapping functions to turn values into
 * pixels and back. SnapTo is the single place where a pointer pixel becomes a value, so it keeps
 * both fields in step. Writes and drags raise OnChange, and the Look snapshot lets writes repaint
 * only when the picture changed.
 */
#include "ui/controls/TDDSlider.h"

#include <QCursor>
#include <QWheelEvent>

#include "core/gfx/Color32.h"

namespace velmo {

TDDSlider::TDDSlider(QWidget* parent) : TDDGraphicControlEx(parent) {}

void TDDSlider::SetNormalX(std::int16_t v) {
    normalX_ = v;
    update();
}

void TDDSlider::SetNormalY(std::int16_t v) {
    normalY_ = v;
    update();
}

void TDDSlider::SetPressedX(std::int16_t v) {
    pressedX_ = v;
    update();
}

void TDDSlider::SetPressedY(std::int16_t v) {
    pressedY_ = v;
    update();
}

void TDDSlider::SetHighlightedX(std::int16_t v) {
    highlightedX_ = v;
    update();
}

void TDDSlider::SetHighlightedY(std::int16_t v) {
    highlightedY_ = v;
    update();
}

void TDDSlider::SetSliderW(std::int16_t v) {
    sliderW_ = v;
    update();
}

void TDDSlider::SetSliderH(std::int16_t v) {
    sliderH_ = v;
    update();
}

void TDDSlider::SetKind(TDDSliderKind kind) {
    kind_ = kind;
    update();
}

void TDDSlider::SetStyle(TDDSliderStyle style) {
    style_ = style;
    update();
}

void TDDSlider::SetMin(std::int16_t v) {
    min_ = v;
    Repaint();
}

void TDDSlider::SetMax(std::int16_t v) {
    max_ = v;
    Repaint();
}

// Built fresh on each call, so mappings always use the control's current width and height.
SliderGeometry TDDSlider::Geometry() const {
    SliderGeometry g;
    g.kind = kind_;
    g.style = style_;
    g.width = width();
    g.height = height();
    g.sliderW = sliderW_;
    g.sliderH = sliderH_;
    g.min = min_;
    g.max = max_;
    g.centerMiddle = centerMiddle_;
    return g;
}

int TDDSlider::AxisOf(QPoint pos) const {
    return kind_ == TDDSliderKind::skVertical ? pos.y() : pos.x();
}

// The thumb's rectangle starts at 0 across the axis and at thumbPos along it, sized sliderW_ by
// sliderH_.
bool TDDSlider::InThumbAt(QPoint pos, int thumbPos) const {
    const TRect thumb = kind_ == TDDSliderKind::skVertical
                            ? RectXYWH(0, thumbPos, sliderW_, sliderH_)
                            : RectXYWH(thumbPos, 0, sliderW_, sliderH_);
    return thumb.Contains(pos.x(), pos.y());
}

// Sets value_ as a side effect and returns the snapped pixel, which callers store in the thumb or
// ghost position.
int TDDSlider::SnapTo(int pixel) {
    const SliderSnap snap = SliderSnapPixel(Geometry(), pixel);
    value_ = snap.value;
    return snap.pixel;
}

// before must be taken with CurrentLook before the state is changed, or a change goes unpainted.
void TDDSlider::RepaintIfChanged(const Look& before) {
    if (CurrentLook() != before)
        Repaint();
}

void TDDSlider::RaiseChange() {
    if (OnChange)
        OnChange(this);
}

// Reads the value back from the thumb's pixel rather than from value_, so a value written between
// two pixels reads as the pixel's value.
int TDDSlider::Position() const {
    const SliderGeometry g = Geometry();
    return SliderPositionOf(g, SliderPixelToValue(g, thumbPos_), value_);
}

// During a drag value_ follows the pointer through SnapTo, so it gives the dragged position.
int TDDSlider::TargetPosition() const {
    if (!dragging_)
        return Position();
    return SliderPositionOf(Geometry(), value_, value_);
}

int TDDSlider::WrittenPosition() const {
    return SliderPositionOf(Geometry(), value_, value_);
}

void TDDSlider::wheelEvent(QWheelEvent* event) {
    if (wheelStep_ == 0 || dragging_) {
        event->ignore();
        return;
    }
    // A notch is 120 eighths of a degree; fine-grained wheels add up to whole notches.
    const QPoint delta = event->angleDelta();
    // Horizontal wheels report only x, so that is used when y is zero.
    wheelRemainder_ += delta.y() != 0 ? delta.y() : delta.x();
    // Integer division truncates toward zero: three fine events of 40 make 40, 80, 120 and one
    // notch on the third, while -40 gives 0 notches and keeps -40.
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ %= 120;
    event->accept();
    if (notches == 0)
        return;
    // Goes through SetPosition, so the move is clamped and raises OnChange before OnWheelMoved.
    SetPosition(Position() + notches * wheelStep_);
    if (OnWheelMoved)
        OnWheelMoved(this);
}

// In ssSimple the thumb follows the pointer directly, so an outside write would fight the drag.
void TDDSlider::SetPosition(int position) {
    if (dragging_ && style_ == TDDSliderStyle::ssSimple)
        return;
    const Look before = CurrentLook();
    const SliderGeometry g = Geometry();
    // Example, vertical, Min 0 and Max 10: writing 3 gives value_ 7; writing 15 clamps to 10 and
    // gives value_ 0, the top of the track.
    const int a = Clamp(position, min_, max_);
    if (g.Rotator()) {
        value_ = a;
        // The knob shows the new value; its pictures cover 0 .. 100.
        thumbPos_ = SliderValueToPixel(g, Clamp(a, 0, 100));
    } else if (g.Vertical()) {
        // Value counts from the top of the track, as dragging and Percentage count it.
        value_ = max_ - a;
        thumbPos_ = SliderValueToPixel(g, value_);
    } else {
        value_ = a - min_;
        thumbPos_ = SliderValueToPixel(g, a);
    }
    // A thumb that moves under a still pointer takes or loses the hover look without a mouse move.
    if (!g.Rotator() && underMouse())
        thumbState_ = InThumbAt(mapFromGlobal(QCursor::pos()), thumbPos_) ? tsHover : tsNormal;
    // Raised even when the value is unchanged; only the repaint depends on the Look.
    RaiseChange();
    RepaintIfChanged(before);
}

int TDDSlider::Percentage() const {
    return SliderPercentage(Geometry(), value_);
}

void TDDSlider::SetPercentage(int percentage) {
    const Look before = CurrentLook();
    const SliderGeometry g = Geometry();
    value_ = SliderValueForPercentage(g, percentage);
    thumbPos_ = SliderValueToPixel(g, value_);
    RaiseChange();
    RepaintIfChanged(before);
}

// Uses the image's own opacity; the overload lets ghost thumbs pass their own.
void TDDSlider::DrawThumbPicture(TDDBitmap32& frame, int at, int pictureX, int pictureY) const {
    DrawThumbPicture(frame, at, pictureX, pictureY, Image().Opacity());
}

void TDDSlider::DrawThumbPicture(TDDBitmap32& frame, int at, int pictureX, int pictureY,
                                 std::uint32_t opacity) const {
    const TRect picture = RectXYWH(pictureX, pictureY, sliderW_, sliderH_);
    if (kind_ == TDDSliderKind::skVertical)
        Image().DrawTo(frame, 0, at, picture, opacity);
    else
        Image().DrawTo(frame, at, 0, picture, opacity);
}

// Any other state draws no thumb.
void TDDSlider::DrawThumb(TDDBitmap32& frame) const {
    switch (thumbState_) {
        case tsNormal:
            DrawThumbPicture(frame, thumbPos_, normalX_, normalY_);
            break;
        case tsGrabbed:
        case tsTrackPressed:
            DrawThumbPicture(frame, thumbPos_, pressedX_, pressedY_);
            break;
        case tsHover:
            DrawThumbPicture(frame, thumbPos_, highlightedX_, highlightedY_);
            break;
        default:
            break;
    }
}

void TDDSlider::DrawTrack(TDDBitmap32& frame) const {
    const TDDBitmap32& image = Image();
    const int w = width();
    const int h = height();
    const int p = thumbPos_;
    const bool vertical = kind_ == TDDSliderKind::skVertical;
    switch (style_) {
        // Each case cuts track pictures from the skin image at the frame's origin; ssSimple places
        // the full picture below the empty one when horizontal and beside it when vertical.
        case TDDSliderStyle::ssSimple:
            // The empty track, then the full track up to the thumb.
            if (vertical) {
                image.DrawTo(frame, 0, 0, RectXYWH(w, 0, w, h));
                image.DrawTo(frame, 0, 0, RectXYWH(0, 0, w, p));
            } else {
                image.DrawTo(frame, 0, 0, RectXYWH(0, 0, w, h));
                image.DrawTo(frame, 0, 0, RectXYWH(0, h, p, h));
            }
            break;
        // The knob's pictures are stacked, and thumbPos_ selects one by its offset.
        case TDDSliderStyle::ssRotator:
            image.DrawTo(frame, 0, 0, RectXYWH(0, p, w, h));
            break;
        case TDDSliderStyle::ssComplex:
        case TDDSliderStyle::ssMix:
            image.DrawTo(frame, 0, 0, RectXYWH(0, 0, w, h));
            // ssMix adds the full track from the thumb down when vertical, or from the left edge
            // up to the thumb when horizontal.
            if (style_ == TDDSliderStyle::ssMix) {
                if (vertical)
                    image.DrawTo(frame, 0, p, RectXYWH(w, p, w, h - p));
                else
                    image.DrawTo(frame, 0, 0, RectXYWH(0, h, p, h));
            }
            break;
    }
}

void TDDSlider::Draw(TDDBitmap32& frame) {
    DrawTrack(frame);
    // Styles without a thumb show only the track.
    if (Geometry().ThumbStyle())
        DrawThumb(frame);
}

void TDDSlider::PressThumbStyle(int c, bool onThumb) {
    if (onThumb) {
        // Keeps the pointer's distance from the thumb's leading edge so the thumb does not jump
        // when grabbed.
        grabOffset_ = c - thumbPos_;
        thumbState_ = tsGrabbed;
    } else {
        // Centres the thumb under the pointer: ThumbSize 10 and pointer at 45 snap from pixel 40.
        thumbPos_ = SnapTo(c - Geometry().ThumbSize() / 2);
        thumbState_ = tsTrackPressed;
    }
}

void TDDSlider::DragThumbStyle(int pixel, bool) {
    thumbPos_ = SnapTo(pixel);
}

void TDDSlider::MouseDown(const MouseInfo& info) {
    if (info.button != Qt::LeftButton)
        return;
    // Set before any branch, so an ssSimple press blocks SetPosition straight away.
    dragging_ = true;
    const int c = AxisOf(info.pos);
    // ssSimple jumps to the pointer; the rotator only records the pointer's height, which later
    // moves compare against.
    if (style_ == TDDSliderStyle::ssSimple)
        thumbPos_ = SnapTo(c);
    else if (style_ == TDDSliderStyle::ssRotator)
        grabOffset_ = info.pos.y();
    else
        PressThumbStyle(c, InThumbAt(info.pos, thumbPos_));
    // The press itself counts as a change, whether or not the value moved.
    RaiseChange();
    Repaint();
    RaiseMouseDown(info);
}

void TDDSlider::MouseMove(const MouseInfo& info) {
    const bool thumbStyle = Geometry().ThumbStyle();
    if (dragging_) {
        const int c = AxisOf(info.pos);
        if (style_ == TDDSliderStyle::ssSimple) {
            thumbPos_ = SnapTo(c);
        } else if (style_ == TDDSliderStyle::ssRotator) {
            // Moving up by one pixel raises the value by one.
            const int p = value_ + grabOffset_ - info.pos.y();
            // Example: value_ 50, last y 100, pointer at 97 gives 53; the new y becomes the
            // reference, so each move counts only its own pixels.
            grabOffset_ = info.pos.y();
            thumbPos_ = SnapTo(p);
        } else {
            // A grabbed thumb keeps its grab offset; a track press keeps the thumb centred on the
            // pointer.
            const int p =
                thumbState_ == tsGrabbed ? c - grabOffset_ : c - Geometry().ThumbSize() / 2;
            DragThumbStyle(p, info.Shift());
        }
        RaiseChange();
        Repaint();
    } else if (thumbStyle) {
        const Look before = CurrentLook();
        thumbState_ = InThumbAt(info.pos, thumbPos_) ? tsHover : tsNormal;
        RepaintIfChanged(before);
    }
    RaiseMouseMove(info);
}

void TDDSlider::MouseUp(const MouseInfo& info) {
    if (dragging_) {
        // Released outside, the thumb drops its pressed look; released inside, it keeps it until
        // the next move.
        if (Geometry().ThumbStyle() && !rect().contains(info.pos))
            thumbState_ = tsNormal;
        dragging_ = false;
        Repaint();
    }
    // Runs for every release, with or without a drag.
    SharedMouseRelease(info);
}

void TDDSlider::DoMouseLeave() {
    // A disabled slider keeps its look and skips the base handler too.
    if (!isEnabled())
        return;
    // During a drag the pressed look stays even with the pointer outside.
    if (Geometry().ThumbStyle() && !dragging_) {
        thumbState_ = tsNormal;
        Repaint();
    }
    TDDGraphicControlEx::DoMouseLeave();
}

}  // namespace velmo
