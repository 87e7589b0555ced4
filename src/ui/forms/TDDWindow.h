#pragma once
// The frame of a skinned window: it fills its form, paints the skin's nine-piece frame
// and the interior colour into the form's background (so the controls above it copy
// their backdrop from there), and cuts the window's shape out of the corner pieces'
// pixels that are not fully opaque. The shape is built once per skin and reapplied,
// moved to the new corners, whenever the window is resized.
//
// Setting a piece neither repaints nor rebuilds the shape; the skin loader sets the
// colour last and then calls BuildShape.

#include <QRegion>

#include <cstdint>
#include <optional>

#include "core/skin/FramePieces.h"
#include "ui/controls/TDDGraphicControlEx.h"

namespace velmo {

class TDDWindow : public TDDGraphicControlEx {
    Q_OBJECT
  public:
    explicit TDDWindow(QWidget* parent = nullptr);
    ~TDDWindow() override;

    FramePieces& Pieces() { return pieces_; }
    const FramePieces& Pieces() const { return pieces_; }
    // The interior colour, as skins give colours (0x00BBGGRR).
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // With `enabled`, builds the corner regions from the image and applies the shape to
    // the form; without, gives the form back its plain rectangle.
    void BuildShape(bool enabled);
    bool HasShape() const { return tlShape_.has_value(); }
    // The corner regions, in each corner's own coordinates.
    const std::optional<QRegion>& TLShape() const { return tlShape_; }

    // Paints the frame into `target` at the control's size.
    void RenderFrame(TDDBitmap32& target) const;
    // Renders the frame into the form's background unless it already shows the current
    // pieces, colour, image and size.
    void BringBackgroundUpToDate();

  protected:
    void ComposeBackdrop(TDDBitmap32& frame) override;
    void Draw(TDDBitmap32& frame) override;
    void Resized() override;
    // In a skinned form the frame is painted into the form's background and the part the
    // request asks for is copied from there, without composing a frame of its own.
    void paintEvent(QPaintEvent* event) override;

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FillParent();
    void ApplyShape();

    // Whether the form's background already holds the frame for the current pieces,
    // colour, image and size: a paint request for one label's area then costs a copy of
    // that area, not a new frame.
    struct RenderedFrame {
        FramePieces pieces;
        TColor color = 0;
        int width = -1, height = -1;
        std::uint64_t imageVersion = 0;
    };
    bool FrameIsCurrent(const TDDBitmap32& background) const;

    FramePieces pieces_;
    TColor color_ = 0;
    std::uint64_t imageVersion_ = 1;
    std::optional<RenderedFrame> rendered_;
    std::optional<QRegion> tlShape_, trShape_, blShape_, brShape_;
};

}  // namespace velmo
