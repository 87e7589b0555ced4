/*
 * A ghost-thumb slider that draws its track as blits computed by SliderTrackBlits from two tiles,
 * a border and the thumb's pixel, except for the rotator, which uses the base drawing. The thumb
 * is drawn after the track in every style. On resize it recomputes the thumb's pixel from value_,
 * so the thumb keeps its value when the track changes length.
 */
#include "ui/controls/TDDSliderBlendEx.h"

#include "core/gfx/Rounding.h"
#include "core/gfx/TrackTiling.h"

namespace velmo {

TDDSliderBlendEx::TDDSliderBlendEx(QWidget* parent) : TDDSliderBlend(parent) {}

void TDDSliderBlendEx::SetTileA(const TSkinRect& tile) {
    tileA_ = tile;
    update();
}

void TDDSliderBlendEx::SetTileB(const TSkinRect& tile) {
    tileB_ = tile;
    update();
}

void TDDSliderBlendEx::SetBorder(std::uint8_t border) {
    border_ = border;
    update();
}

// The rotator's knob pictures are not tiled.
void TDDSliderBlendEx::Draw(TDDBitmap32& frame) {
    if (style_ == TDDSliderStyle::ssRotator) {
        TDDSlider::Draw(frame);
        return;
    }
    SliderTrackInput track;
    track.kind = kind_;
    track.style = style_;
    track.width = width();
    track.height = height();
    track.tileA = tileA_;
    track.tileB = tileB_;
    track.border = border_;
    track.thumbPos = thumbPos_;
    for (const TileBlit& blit : SliderTrackBlits(track))
        Image().DrawTo(frame, blit.x, blit.y, blit.src);
    // Drawn in every non-rotator style, unlike the base Draw, which checks ThumbStyle.
    DrawTiledThumb(frame);
}

void TDDSliderBlendEx::DrawTiledThumb(TDDBitmap32& frame) const {
    // While pressed, the real thumb and the ghost both use the pressed picture, unlike
    // TDDSliderBlend's normal picture for the real thumb.
    switch (thumbState_) {
        case tsGrabbed:
        case tsTrackPressed:
            DrawThumbPicture(frame, thumbPos_, pressedX_, pressedY_);
            if (ghostPos_ != thumbPos_)
                DrawThumbPicture(frame, ghostPos_, pressedX_, pressedY_, kGhostOpacity);
            break;
        case tsHover:
            DrawThumbPicture(frame, thumbPos_, highlightedX_, highlightedY_);
            break;
        default:
            DrawThumbPicture(frame, thumbPos_, normalX_, normalY_);
            break;
    }
}

void TDDSliderBlendEx::Resized() {
    // Also keeps the division by max_ below from dividing by zero.
    if (max_ <= 0)
        return;
    // Example: extent 200, ThumbSize 10, Max 100 and value 50 give 95; extent 15, ThumbSize 10,
    // Max 2 and value 1 give 2.5, which rounds half-even to 2.
    const SliderGeometry g = Geometry();
    if (g.Rotator()) {
        // The knob's pictures are as tall as the control: their offsets follow its height.
        thumbPos_ = SliderValueToPixel(g, value_);
        return;
    }
    // The thumb keeps its value when the track changes length.
    thumbPos_ = RoundHalfEven(static_cast<double>(g.AxisExtent() - g.ThumbSize()) / max_ * value_);
}

}  // namespace velmo
