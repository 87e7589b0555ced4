#pragma once
// A skinned slider with a ghost thumb: while the user drags, a half-transparent copy of
// the thumb follows the pointer and the real thumb (and Position) stays put until the
// release, so that playback is not sought on every mouse move. Holding Shift drags the
// real thumb live.

#include "ui/controls/TDDSlider.h"

namespace velmo {

class TDDSliderBlend : public TDDSlider {
    Q_OBJECT
  public:
    static constexpr std::uint32_t kGhostOpacity = 127;

    explicit TDDSliderBlend(QWidget* parent = nullptr);

    // The value the ghost thumb stands for.
    int PositionEx() const;
    int GhostPos() const { return ghostPos_; }

  protected:
    Look CurrentLook() const override { return {thumbPos_, ghostPos_, thumbState_}; }
    void DrawThumb(TDDBitmap32& frame) const override;
    void PressThumbStyle(int c, bool onThumb) override;
    void DragThumbStyle(int pixel, bool shift) override;
    void MouseUp(const MouseInfo& info) override;

    int ghostPos_ = 0;
};

}  // namespace velmo
