/*
 * A slider whose thumb-style drags move a ghost thumb, ghostPos_, while the real thumb stays until
 * release. PressThumbStyle and DragThumbStyle steer the ghost through SnapTo, so value_ follows
 * the ghost during a drag. MouseUp then commits the ghost to the thumb unless Shift is held.
 * Holding Shift while dragging also moves the thumb.
 */
#include "ui/controls/TDDSliderBlend.h"

namespace velmo {

TDDSliderBlend::TDDSliderBlend(QWidget* parent) : TDDSlider(parent) {}

// Like Position, but read from the ghost's pixel.
int TDDSliderBlend::PositionEx() const {
    const SliderGeometry g = Geometry();
    return SliderPositionOf(g, SliderPixelToValue(g, ghostPos_), value_);
}

void TDDSliderBlend::DrawThumb(TDDBitmap32& frame) const {
    if (thumbState_ != tsGrabbed && thumbState_ != tsTrackPressed) {
        TDDSlider::DrawThumb(frame);
        return;
    }
    // While pressed, the real thumb keeps its normal picture and the ghost shows the pressed one,
    // drawn only when the two are apart.
    DrawThumbPicture(frame, thumbPos_, normalX_, normalY_);
    if (ghostPos_ != thumbPos_)
        DrawThumbPicture(frame, ghostPos_, pressedX_, pressedY_, kGhostOpacity);
}

void TDDSliderBlend::PressThumbStyle(int c, bool onThumb) {
    // The ghost starts on the thumb, so a press on the thumb shows no ghost until the pointer
    // moves.
    ghostPos_ = thumbPos_;
    if (onThumb) {
        grabOffset_ = c - ghostPos_;
        thumbState_ = tsGrabbed;
    } else {
        // The ghost jumps so that its centre is under the pointer; the thumb stays.
        ghostPos_ = SnapTo(c - Geometry().ThumbSize() / 2);
        thumbState_ = tsTrackPressed;
    }
}

void TDDSliderBlend::DragThumbStyle(int pixel, bool shift) {
    ghostPos_ = SnapTo(pixel);
    if (shift)
        thumbPos_ = ghostPos_;
}

void TDDSliderBlend::MouseUp(const MouseInfo& info) {
    const bool thumbStyle = Geometry().ThumbStyle();
    if (dragging_) {
        if (thumbStyle) {
            if (!rect().contains(info.pos))
                thumbState_ = tsNormal;
            // With Shift held at release the thumb stays where it is; otherwise it and value_ take
            // the ghost's pixel.
            if (!info.Shift()) {
                thumbPos_ = ghostPos_;
                value_ = SliderPixelToValue(Geometry(), ghostPos_);
            }
        }
        dragging_ = false;
        Repaint();
        RaiseMouseUp(info);
    } else if (info.button == Qt::RightButton && HasManualPopupMenu()) {
        if (thumbStyle) {
            thumbState_ = tsNormal;
            Repaint();
        }
        PopupMenuAtCursor();
    }
}

}  // namespace velmo
