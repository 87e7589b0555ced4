#pragma once
// The skinned push button: a rectangle cut from the skin image, blended over the form,
// with a pressed picture, a highlighted picture while the pointer is over it, and an
// optional cross-fade (Fade steps of 20 ms) from the normal to the highlighted picture.
// Each picture is as large as the button; the offsets say where it lies in the image.
//
// A button with Tag >= 1 is a menu button: it never clicks, and a left release drops its
// PopupMenu (AutoPopup off) below it.

#include <QTimer>

#include <cstdint>
#include <memory>

#include "ui/controls/TDDGraphicControlEx.h"

namespace velmo {

class TDDButton : public TDDGraphicControlEx {
    Q_OBJECT
  public:
    enum ButtonState : std::uint8_t {
        bsNormal = 0,
        bsPressed = 1,
        bsHighlighted = 2,
        bsFadingIn = 4,
        bsFadingOut = 5,
    };
    static constexpr int kFadeInterval = 20;
    static constexpr int kMaxFade = 100;

    explicit TDDButton(QWidget* parent = nullptr);
    ~TDDButton() override;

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

    // Number of fade steps; above 100 counts as 100, 0 switches fading off. Any value
    // restarts the fade from step 0.
    int Fade() const { return fade_; }
    void SetFade(std::uint8_t fade);

    int State() const { return state_; }
    bool Held() const { return held_; }
    int FadeStep() const { return fadeStep_; }
    // The fade timer exists exactly while Fade is not 0 and runs only during a fade.
    bool HasFadeTimer() const { return fadeTimer_ != nullptr; }
    bool FadeTimerActive() const { return fadeTimer_ && fadeTimer_->isActive(); }
    // One tick of the fade timer.
    void FadeTimerTimer();

    // A left release inside the button, for buttons with Tag 0.
    NotifyEvent OnClick;

  protected:
    void Draw(TDDBitmap32& frame) override;
    // Draws the picture of the current state from the given three offsets.
    void DrawStatePictures(TDDBitmap32& frame, int nx, int ny, int px, int py, int hx, int hy);

    void DoMouseEnter() override;
    void DoMouseLeave() override;
    void MouseDown(const MouseInfo& info) override;
    void MouseMove(const MouseInfo& info) override;
    void MouseUp(const MouseInfo& info) override;
    void EnabledChanged() override;

  private:
    void StartFade(ButtonState state);
    void StopFadeTimer();
    void RunReleaseRules(const MouseInfo& info);
    std::uint32_t FadeOpacity() const;

    std::int16_t normalX_ = 0;
    std::int16_t normalY_ = 0;
    std::int16_t pressedX_ = 0;
    std::int16_t pressedY_ = 0;
    std::int16_t highlightedX_ = 0;
    std::int16_t highlightedY_ = 0;
    std::uint8_t state_ = bsNormal;
    bool held_ = false;
    std::uint8_t fade_ = 0;
    std::uint8_t fadeStep_ = 0;
    std::unique_ptr<QTimer> fadeTimer_;
};

}  // namespace velmo
