/*
 * Keeps a thumb pixel offset and a Position in step through the mapping functions. Drags and track
 * clicks set thumbTop_ first and derive position_ from it, while SetPosition and SetPercentage go
 * the other way. Draw tiles the track over the control's height, then draws the thumb in the look
 * the mouse handlers chose. dragging_ is set by a left press and cleared on release; while it is
 * set, moves keep moving the thumb, and leaving does not reset the look.
 */
#include "ui/controls/TDDScrollBar.h"

#include <algorithm>

#include "core/gfx/Color32.h"
#include "core/gfx/Rounding.h"
#include "core/gfx/TrackTiling.h"

namespace velmo {

TDDScrollBar::TDDScrollBar(QWidget* parent) : TDDGraphicControl(parent) {}

void TDDScrollBar::SetNormalX(std::int16_t v) {
    normalX_ = v;
    update();
}

void TDDScrollBar::SetNormalY(std::int16_t v) {
    normalY_ = v;
    update();
}

void TDDScrollBar::SetPressedX(std::int16_t v) {
    pressedX_ = v;
    update();
}

void TDDScrollBar::SetPressedY(std::int16_t v) {
    pressedY_ = v;
    update();
}

void TDDScrollBar::SetHighlightedX(std::int16_t v) {
    highlightedX_ = v;
    update();
}

void TDDScrollBar::SetHighlightedY(std::int16_t v) {
    highlightedY_ = v;
    update();
}

void TDDScrollBar::SetSliderW(std::int16_t v) {
    sliderW_ = v;
    update();
}

void TDDScrollBar::SetSliderH(std::int16_t v) {
    sliderH_ = v;
    update();
}

void TDDScrollBar::SetTrack(const TSkinRect& track) {
    track_ = track;
    update();
}

void TDDScrollBar::SetBorder(std::uint8_t border) {
    border_ = border;
    update();
}

// Built fresh on each call, so a resize or a new Max takes effect in the next mapping.
ScrollBarGeometry TDDScrollBar::Geometry() const {
    return {height(), sliderH_, max_};
}

// The thumb sits at the left edge, sliderW_ wide and sliderH_ high, starting at thumbTop_.
bool TDDScrollBar::InThumb(QPoint pos) const {
    return RectXYWH(0, thumbTop_, sliderW_, sliderH_).Contains(pos.x(), pos.y());
}

void TDDScrollBar::RaiseChange() {
    if (OnChange)
        OnChange(this);
}

void TDDScrollBar::SetPosition(int position) {
    if (position == position_)
        return;
    // With Max 10, a request of 15 stores 10 and -3 stores 0.
    position_ = Clamp(position, 0, max_);
    thumbTop_ = ScrollPosToPixel(Geometry(), position_);
    RaiseChange();
    Repaint();
}

void TDDScrollBar::SetMax(int max) {
    max_ = std::max(max, 0);
    // The thumb keeps its pixel offset and Position is recomputed from it.
    position_ = ScrollPixelToPos(Geometry(), thumbTop_);
    Repaint();
}

int TDDScrollBar::Percentage() const {
    return ScrollPercentage(Geometry(), position_);
}

void TDDScrollBar::SetPercentage(int percentage) {
    const int p = Clamp(percentage, 0, 100);
    // Rounds half to even: with Max 5, 50 gives 2.5, stored as 2, and 70 gives 3.5, stored as 4.
    position_ = RoundHalfEven(static_cast<double>(p) * max_ / 100.0);
    thumbTop_ = ScrollPosToPixel(Geometry(), position_);
    RaiseChange();
    Repaint();
}

void TDDScrollBar::Draw(TDDBitmap32& frame) {
    // ScrollBarTrackBlits splits the track slice into the border-high caps and the repeated middle
    // for the current height.
    for (const TileBlit& blit : ScrollBarTrackBlits(height(), track_, border_))
        Image().DrawTo(frame, blit.x, blit.y, blit.src);
    DrawThumb(frame);
}

void TDDScrollBar::DrawThumb(TDDBitmap32& frame) const {
    const auto picture = [&](int x, int y) { return RectXYWH(x, y, sliderW_, sliderH_); };
    // A disabled thumb shows its normal picture whatever look is stored.
    if (!isEnabled()) {
        Image().DrawTo(frame, 0, thumbTop_, picture(normalX_, normalY_));
        return;
    }
    switch (look_) {
        case lkNormal:
            Image().DrawTo(frame, 0, thumbTop_, picture(normalX_, normalY_));
            break;
        case lkThumbPressed:
        case lkTrackPressed:
            Image().DrawTo(frame, 0, thumbTop_, picture(pressedX_, pressedY_), kPressedOpacity);
            break;
        case lkHover:
            Image().DrawTo(frame, 0, thumbTop_, picture(highlightedX_, highlightedY_));
            break;
        default:
            break;
    }
}

void TDDScrollBar::MouseDown(const MouseInfo& info) {
    if (info.button != Qt::LeftButton)
        return;
    dragging_ = true;
    const ScrollBarGeometry g = Geometry();
    if (InThumb(info.pos)) {
        // Keeps the grab point: thumbTop_ 40 and a press at y 46 give 6, so a move to y 60 asks
        // for top 54 before snapping.
        grabOffset_ = info.pos.y() - thumbTop_;
        look_ = lkThumbPressed;
    } else {
        // The thumb jumps to centre on the pointer.
        thumbTop_ = ScrollSnap(g, info.pos.y() - sliderH_ / 2);
        look_ = lkTrackPressed;
    }
    position_ = ScrollPixelToPos(g, thumbTop_);
    RaiseChange();
    Repaint();
    RaiseMouseDown(info);
}

void TDDScrollBar::MouseMove(const MouseInfo& info) {
    if (dragging_) {
        const ScrollBarGeometry g = Geometry();
        // After a track press the drag keeps centring the thumb on the pointer.
        const int y =
            look_ == lkThumbPressed ? info.pos.y() - grabOffset_ : info.pos.y() - sliderH_ / 2;
        thumbTop_ = ScrollSnap(g, y);
        position_ = ScrollPixelToPos(g, thumbTop_);
        RaiseChange();
    } else {
        look_ = InThumb(info.pos) ? lkHover : lkNormal;
    }
    Repaint();
    RaiseMouseMove(info);
}

void TDDScrollBar::MouseUp(const MouseInfo& info) {
    if (dragging_) {
        // A release inside keeps the pressed look until the next move sets hover or normal.
        if (!rect().contains(info.pos))
            look_ = lkNormal;
        position_ = ScrollPixelToPos(Geometry(), thumbTop_);
        dragging_ = false;
        Repaint();
        RaiseMouseUp(info);
    } else if (info.button == Qt::RightButton && HasManualPopupMenu()) {
        look_ = lkNormal;
        Repaint();
        PopupMenuAtCursor();
    }
}

void TDDScrollBar::DoMouseEnter() {
    if (isEnabled())
        TDDGraphicControl::DoMouseEnter();
}

void TDDScrollBar::DoMouseLeave() {
    if (!isEnabled())
        return;
    // During a drag, leaving keeps the pressed look so the thumb follows the pointer outside.
    if (!dragging_) {
        look_ = lkNormal;
        Repaint();
    }
    TDDGraphicControl::DoMouseLeave();
}

}  // namespace velmo
