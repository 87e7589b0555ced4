#pragma once
// A skinned form: a TDDForm with a background bitmap. The window frame (TDDWindow) paints
// the skin's frame and interior into this background, and every other skinned control
// copies the part under itself as its backdrop, so nothing redraws the frame to paint
// one button.

#include <QPointer>

#include "core/gfx/TDDBitmap32.h"
#include "ui/controls/SkinBackgroundSource.h"
#include "ui/forms/TDDForm.h"

namespace velmo {

class TDDWindow;

class TDDFormEx : public TDDForm, public SkinBackgroundSource {
    Q_OBJECT
  public:
    explicit TDDFormEx(QWidget* parent = nullptr);
    ~TDDFormEx() override;

    TDDBitmap32& Background() { return background_; }
    // The background with the frame's current look: a control that paints before the
    // frame (Qt skips the part of the frame under an opaque control) still copies the
    // present skin, never the one before a switch or a resize.
    const TDDBitmap32* SkinBackground() const override;
    // The frame image's scale (1 without a frame).
    int SkinScale() const override;

    // The frame that paints into the background; it registers itself.
    void SetFrame(TDDWindow* frame);

  protected:
    // Copies the background at (0, 0); what it does not cover stays black.
    void paintEvent(QPaintEvent* event) override;

  private:
    TDDBitmap32 background_;
    QPointer<TDDWindow> frame_;
};

}  // namespace velmo
