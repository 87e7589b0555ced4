#pragma once
// The skinned slider's value model, geometry and plain drawing: a track cut from the
// skin image (empty and full pictures, or one picture of a 23-step rotary knob) and a
// thumb sprite with normal, pressed and highlighted pictures. Dragging moves the thumb
// itself; TDDSliderBlend adds the ghost thumb and TDDSliderBlendEx the tiled track.
//
// The internal Value runs from 0 to Max - Min along the track; for a vertical slider it
// counts from the top, so Position (which counts from the bottom) is Max - Value. The
// mapping rules themselves are in core/gfx/SliderMapping.h.

#include <cstdint>

#include "core/gfx/SliderMapping.h"
#include "ui/controls/TDDGraphicControlEx.h"

namespace velmo {

class TDDSlider : public TDDGraphicControlEx {
    Q_OBJECT
  public:
    enum ThumbLook : std::uint8_t {
        tsNormal = 0,
        tsGrabbed = 1,       // pressed on the thumb
        tsTrackPressed = 2,  // pressed on the track
        tsHover = 3,         // pointer over the thumb
    };

    explicit TDDSlider(QWidget* parent = nullptr);

    // Thumb sprites and size.
    int NormalX() const { return normalX_; }
    int NormalY() const { return normalY_; }
    int PressedX() const { return pressedX_; }
    int PressedY() const { return pressedY_; }
    int HighlightedX() const { return highlightedX_; }
    int HighlightedY() const { return highlightedY_; }
    int SliderW() const { return sliderW_; }
    int SliderH() const { return sliderH_; }
    void SetNormalX(std::int16_t v);
    void SetNormalY(std::int16_t v);
    void SetPressedX(std::int16_t v);
    void SetPressedY(std::int16_t v);
    void SetHighlightedX(std::int16_t v);
    void SetHighlightedY(std::int16_t v);
    void SetSliderW(std::int16_t v);
    void SetSliderH(std::int16_t v);

    TDDSliderKind Kind() const { return kind_; }
    TDDSliderStyle Style() const { return style_; }
    void SetKind(TDDSliderKind kind);
    void SetStyle(TDDSliderStyle style);
    // With CenterMiddle, pointer positions within 2 pixels of the middle snap to it.
    bool CenterMiddle() const { return centerMiddle_; }
    void SetCenterMiddle(bool on) { centerMiddle_ = on; }

    // Store and repaint (even when unchanged); the thumb is not moved.
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetMin(std::int16_t v);
    void SetMax(std::int16_t v);

    // The committed value (what the thumb shows). Writing clamps to Min .. Max, moves the
    // thumb, raises OnChange and repaints; writes during an ssSimple drag are ignored.
    int Position() const;
    virtual void SetPosition(int position);
    int Percentage() const;
    void SetPercentage(int percentage);

    // Raised by every Position or Percentage write, every press and every move during a
    // drag, whether or not the value changed.
    NotifyEvent OnChange;

    // The position under the thumb (or its ghost) being dragged; Position while idle.
    int TargetPosition() const;
    // The position as last written or chosen, before it is rounded to the thumb's pixel
    // (Position reads it back from the pixel, so on a long track it differs from what was
    // written for seconds at a time).
    int WrittenPosition() const;

    // Positions one wheel notch moves the slider (up or right: more); 0, the default,
    // leaves the wheel to the window below.
    int WheelStep() const { return wheelStep_; }
    void SetWheelStep(int step) { wheelStep_ = step; }
    // Raised after the wheel moved the position.
    NotifyEvent OnWheelMoved;

    // State, for the view and for tests.
    int ThumbPos() const { return thumbPos_; }
    int Value() const { return value_; }
    int ThumbState() const { return thumbState_; }
    bool Dragging() const { return dragging_; }

  protected:
    SliderGeometry Geometry() const;
    // The pointer's coordinate along the axis.
    int AxisOf(QPoint pos) const;
    bool InThumbAt(QPoint pos, int thumbPos) const;
    // Snaps a pointer offset to a whole value's pixel; Value follows.
    int SnapTo(int pixel);
    void RaiseChange();

    // The thumb picture at `at` along the axis, with the image's opacity or `opacity`.
    void DrawThumbPicture(TDDBitmap32& frame, int at, int pictureX, int pictureY) const;
    void DrawThumbPicture(TDDBitmap32& frame, int at, int pictureX, int pictureY,
                          std::uint32_t opacity) const;
    // The thumb as it looks in the current state.
    virtual void DrawThumb(TDDBitmap32& frame) const;

    // What the slider's picture shows of its state. A write or a pointer move that leaves
    // it as it was needs no paint: the position bar is written twenty times a second and
    // its thumb moves by a pixel every few seconds.
    struct Look {
        int thumbPos = 0;
        int ghostPos = 0;
        std::uint8_t thumbState = 0;
        bool operator==(const Look&) const = default;
    };
    virtual Look CurrentLook() const { return {thumbPos_, thumbPos_, thumbState_}; }
    void RepaintIfChanged(const Look& before);

    // The thumb-style parts of the mouse handling (ssComplex, ssMix), which the ghost
    // variant changes.
    virtual void PressThumbStyle(int c, bool onThumb);
    virtual void DragThumbStyle(int pixel, bool shift);

    void Draw(TDDBitmap32& frame) override;
    void MouseDown(const MouseInfo& info) override;
    void MouseMove(const MouseInfo& info) override;
    void MouseUp(const MouseInfo& info) override;
    void DoMouseLeave() override;

    std::int16_t normalX_ = 0;
    std::int16_t normalY_ = 0;
    std::int16_t pressedX_ = 0;
    std::int16_t pressedY_ = 0;
    std::int16_t highlightedX_ = 0;
    std::int16_t highlightedY_ = 0;
    std::int16_t sliderW_ = 0;
    std::int16_t sliderH_ = 0;
    int thumbPos_ = 0;
    int grabOffset_ = 0;
    int value_ = 0;
    std::int16_t min_ = 0;
    std::int16_t max_ = 10;
    bool centerMiddle_ = false;
    bool dragging_ = false;
    std::uint8_t thumbState_ = tsNormal;
    TDDSliderStyle style_ = TDDSliderStyle::ssComplex;
    TDDSliderKind kind_ = TDDSliderKind::skHorizontal;

  private:
    void wheelEvent(QWheelEvent* event) override;
    void DrawTrack(TDDBitmap32& frame) const;

    int wheelStep_ = 0;
    int wheelRemainder_ = 0;
};

}  // namespace velmo
