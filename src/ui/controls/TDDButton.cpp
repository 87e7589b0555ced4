/*
 * Drives a skinned push button through a small set of states. Mouse enter, leave, press and
 * release set state_, and Draw cuts the picture for that state out of the skin image by its
 * offsets. When Fade is not 0, a timer moves fadeStep_ up toward fade_ while fading in and down to
 * 0 while fading out, and the highlighted picture is blended over the normal one by that step.
 * held_ records a left press so that hovering during a hold does not fade, and a release inside is
 * sorted into a click, a menu or the shared handling by RunReleaseRules.
 */
#include "ui/controls/TDDButton.h"

#include <QMenu>

#include <algorithm>

#include "ui/controls/PopupMenus.h"

namespace velmo {

TDDButton::TDDButton(QWidget* parent) : TDDGraphicControlEx(parent) {}

TDDButton::~TDDButton() = default;

void TDDButton::SetNormalX(std::int16_t v) {
    normalX_ = v;
    update();
}

void TDDButton::SetNormalY(std::int16_t v) {
    normalY_ = v;
    update();
}

void TDDButton::SetPressedX(std::int16_t v) {
    pressedX_ = v;
    update();
}

void TDDButton::SetPressedY(std::int16_t v) {
    pressedY_ = v;
    update();
}

void TDDButton::SetHighlightedX(std::int16_t v) {
    highlightedX_ = v;
    update();
}

void TDDButton::SetHighlightedY(std::int16_t v) {
    highlightedY_ = v;
    update();
}

void TDDButton::SetFade(std::uint8_t fade) {
    // Values above kMaxFade count as kMaxFade, so 150 gives 100 steps, each kFadeInterval ms
    // apart.
    fade = std::min<std::uint8_t>(fade, kMaxFade);
    // The timer is created only on the first non-zero value and destroyed by 0, so its existence
    // is the "fading on" flag the mouse handlers test; a later non-zero value keeps the existing
    // timer and connection.
    if (fade != 0 && !fadeTimer_) {
        fadeTimer_ = std::make_unique<QTimer>();
        fadeTimer_->setInterval(kFadeInterval);
        connect(fadeTimer_.get(), &QTimer::timeout, this, &TDDButton::FadeTimerTimer);
    } else if (fade == 0) {
        fadeTimer_.reset();
    }
    fade_ = fade;
    fadeStep_ = 0;
}

std::uint32_t TDDButton::FadeOpacity() const {
    // Fading can be switched off in the middle of a fade; the highlight is then gone.
    if (fade_ == 0)
        return 0;
    // Scales the image opacity by the share of steps done, with integer division: an opacity of
    // 255, fade_ 10 and fadeStep_ 4 draw the highlight at 4 * 255 / 10 = 102.
    return fadeStep_ * Image().Opacity() / fade_;
}

void TDDButton::Draw(TDDBitmap32& frame) {
    DrawStatePictures(frame, normalX_, normalY_, pressedX_, pressedY_, highlightedX_,
                      highlightedY_);
}

// TDDCheckedButton passes its checked offsets here; each picture is a width() x height() rectangle
// at the given offset, drawn at the frame's origin.
void TDDButton::DrawStatePictures(TDDBitmap32& frame, int nx, int ny, int px, int py, int hx,
                                  int hy) {
    const TDDBitmap32& image = Image();
    const auto picture = [&](int x, int y) { return RectXYWH(x, y, width(), height()); };
    switch (state_) {
        case bsNormal:
            image.DrawTo(frame, 0, 0, picture(nx, ny));
            break;
        case bsPressed:
            image.DrawTo(frame, 0, 0, picture(px, py));
            break;
        case bsHighlighted:
            image.DrawTo(frame, 0, 0, picture(hx, hy));
            break;
        case bsFadingIn:
        case bsFadingOut:
            image.DrawTo(frame, 0, 0, picture(nx, ny));
            // The normal picture goes under the blended highlight, so step 0 looks normal and step
            // fade_ looks fully highlighted.
            image.DrawTo(frame, 0, 0, picture(hx, hy), FadeOpacity());
            break;
        default:
            break;  // only the backdrop
    }
}

void TDDButton::StopFadeTimer() {
    if (fadeTimer_)
        fadeTimer_->stop();
}

void TDDButton::StartFade(ButtonState state) {
    state_ = state;
    // Callers only reach this when fadeTimer_ exists; the step is not reset, so a fade reversed
    // halfway continues from where it stood.
    fadeTimer_->start();
}

void TDDButton::DoMouseEnter() {
    if (!isEnabled())
        return;
    // While held, re-entering shows the pressed picture again instead of highlighting.
    if (held_)
        state_ = bsPressed;
    else if (fadeTimer_)
        StartFade(bsFadingIn);
    else
        state_ = bsHighlighted;
    Repaint();
    TDDGraphicControlEx::DoMouseEnter();
}

void TDDButton::DoMouseLeave() {
    if (!isEnabled())
        return;
    if (held_)
        state_ = fadeTimer_ ? bsHighlighted : bsNormal;
    else if (fadeTimer_)
        StartFade(bsFadingOut);
    else
        state_ = bsNormal;
    Repaint();
    TDDGraphicControlEx::DoMouseLeave();
}

void TDDButton::MouseDown(const MouseInfo& info) {
    if (info.button != Qt::LeftButton)
        return;
    held_ = true;
    if (fadeTimer_) {
        // A press cuts any fade short; the release fades out from full highlight.
        fadeTimer_->stop();
        fadeStep_ = fade_;
    }
    state_ = bsPressed;
    Repaint();
    RaiseMouseDown(info);
}

void TDDButton::MouseMove(const MouseInfo& info) {
    // Hover tracking runs only without a hold; a button already highlighted or fading in is not
    // entered again, so moves inside do not restart the fade.
    if (!held_) {
        const bool inside = rect().contains(info.pos);
        if (inside && state_ != bsHighlighted && state_ != bsFadingIn)
            DoMouseEnter();
        else if (!inside && state_ != bsNormal)
            DoMouseLeave();
    }
    RaiseMouseMove(info);
}

void TDDButton::MouseUp(const MouseInfo& info) {
    // MouseDown records only left presses, so a right release with Tag 0 and a popup menu must
    // pass without held_.
    const bool rightWithMenu =
        info.button == Qt::RightButton && Tag() == 0 && PopupMenu() != nullptr;
    if (!held_ && !rightWithMenu)
        return;
    if (fadeTimer_)
        StartFade(bsFadingOut);
    else
        state_ = bsNormal;
    held_ = false;
    Repaint();
    RunReleaseRules(info);
}

// Tag 0 with OnClick clicks; Tag 0 without it, a missing menu or an auto-popup menu goes to the
// shared release; otherwise the menu drops from the button's bottom-left corner.
void TDDButton::RunReleaseRules(const MouseInfo& info) {
    if (!rect().contains(info.pos))
        return;  // released outside: no click
    if (info.button == Qt::RightButton) {
        if (Tag() == 0 && HasManualPopupMenu())
            PopupMenuAtCursor();
        return;
    }
    if (info.button != Qt::LeftButton)
        return;
    if (Tag() == 0 && OnClick)
        OnClick(this);
    else if (Tag() < 1 || PopupMenu() == nullptr || MenuAutoPopup(PopupMenu()))
        SharedMouseRelease(info);
    else
        PopupMenuAt(PopupMenu(), mapToGlobal(QPoint(0, height())));
}

// Only disabling changes the look; after enabling, the next enter highlights again.
void TDDButton::EnabledChanged() {
    if (!isEnabled()) {
        state_ = bsNormal;
        update();
    }
}

// Fading in counts up and settles on bsHighlighted one tick after reaching fade_; fading out
// counts down and settles on bsNormal one tick after reaching 0.
void TDDButton::FadeTimerTimer() {
    if (state_ == bsFadingIn) {
        if (fadeStep_ >= fade_) {
            StopFadeTimer();
            state_ = bsHighlighted;
        } else {
            ++fadeStep_;
        }
    } else if (fadeStep_ > 0) {
        --fadeStep_;
    } else {
        StopFadeTimer();
        state_ = bsNormal;
    }
    Repaint();
}

}  // namespace velmo
