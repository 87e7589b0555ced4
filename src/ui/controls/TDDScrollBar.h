#pragma once
// The playlist view's skinned vertical scroll bar: a track tiled from a slice of the skin
// image and a thumb in three looks, mapping the thumb's pixel offset to a Position from 0
// to Max. Every change the user makes is reported through OnChange; the view sets Max and
// Position as the list scrolls. The mapping rules are in core/gfx/ScrollBarMapping.h.

#include <cstdint>

#include "core/gfx/ScrollBarMapping.h"
#include "core/gfx/TRect.h"
#include "ui/controls/TDDGraphicControl.h"

namespace velmo {

class TDDScrollBar : public TDDGraphicControl {
    Q_OBJECT
  public:
    enum Look : std::uint8_t {
        lkNormal = 0,
        lkThumbPressed = 1,
        lkTrackPressed = 2,
        lkHover = 3,
    };
    static constexpr std::uint32_t kPressedOpacity = 190;

    explicit TDDScrollBar(QWidget* parent = nullptr);

    int NormalX() const { return normalX_; }
    int NormalY() const { return normalY_; }
    int PressedX() const { return pressedX_; }
    int PressedY() const { return pressedY_; }
    int HighlightedX() const { return highlightedX_; }
    int HighlightedY() const { return highlightedY_; }
    void SetNormalX(std::int16_t v);
    void SetNormalY(std::int16_t v);
    void SetPressedX(std::int16_t v);
    void SetPressedY(std::int16_t v);
    void SetHighlightedX(std::int16_t v);
    void SetHighlightedY(std::int16_t v);
    int SliderW() const { return sliderW_; }
    int SliderH() const { return sliderH_; }
    void SetSliderW(std::int16_t v);
    void SetSliderH(std::int16_t v);
    // The track slice in the skin image, and the height of its top and bottom caps.
    const TSkinRect& Track() const { return track_; }
    void SetTrack(const TSkinRect& track);
    int Border() const { return border_; }
    void SetBorder(std::uint8_t border);

    int Position() const { return position_; }
    // Nothing for the present value; otherwise clamps to 0 .. Max, moves the thumb,
    // raises OnChange and repaints.
    void SetPosition(int position);
    int Max() const { return max_; }
    // Negative counts as 0. The thumb stays where it is and Position follows it (no
    // OnChange).
    void SetMax(int max);
    // 100 at the top, 0 at the bottom when read; writing counts from the top.
    int Percentage() const;
    void SetPercentage(int percentage);

    NotifyEvent OnChange;

    int ThumbTop() const { return thumbTop_; }
    int CurrentLook() const { return look_; }
    bool Dragging() const { return dragging_; }

  protected:
    void Draw(TDDBitmap32& frame) override;
    void MouseDown(const MouseInfo& info) override;
    void MouseMove(const MouseInfo& info) override;
    void MouseUp(const MouseInfo& info) override;
    void DoMouseEnter() override;
    void DoMouseLeave() override;

  private:
    ScrollBarGeometry Geometry() const;
    bool InThumb(QPoint pos) const;
    void RaiseChange();
    void DrawThumb(TDDBitmap32& frame) const;

    std::int16_t normalX_ = 0;
    std::int16_t normalY_ = 0;
    std::int16_t pressedX_ = 0;
    std::int16_t pressedY_ = 0;
    std::int16_t highlightedX_ = 0;
    std::int16_t highlightedY_ = 0;
    std::int16_t sliderW_ = 0;
    std::int16_t sliderH_ = 0;
    TSkinRect track_{0, 0, 10, 25};
    std::uint8_t border_ = 0;
    int position_ = 0;
    int max_ = 10;
    int thumbTop_ = 0;
    int grabOffset_ = 0;
    bool dragging_ = false;
    std::uint8_t look_ = lkNormal;
};

}  // namespace velmo
