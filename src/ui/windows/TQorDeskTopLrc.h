#pragma once
// The desktop lyric strip: a borderless, top-most tool window without a taskbar button
// that floats just above the bottom of the work area and shows the current lyric line in
// large outlined gradient letters with nothing around them. It draws only when the text
// changes (or the skin restyles it); the picture it keeps also decides where the pointer
// is "on the letters". Where no compositing manager runs, the window is shaped to its
// letters so that the transparent parts do not show as black. It never snaps and never
// follows the main window (Tag 3).

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/gfx/Color32.h"
#include "ui/forms/TDDFormList.h"

namespace velmo {

class CompositorWatch;
class WaylandLayerStrip;

class TQorDeskTopLrc : public QWidget, public ListedForm {
    Q_OBJECT
  public:
    static constexpr int kDesignHeight = 100;
    // What the strip says when it is shown.
    static constexpr const char* kSlogan = "Velmo 分享音乐 分享快乐";
    // Letters start this far below the strip's top.
    static constexpr int kTextTop = 5;

    TQorDeskTopLrc();
    ~TQorDeskTopLrc() override;

    QWidget* FormWidget() override { return this; }
    int Tag() const override { return tag_; }
    void SetTag(int tag) override { tag_ = tag; }
    bool Borderless() const override { return true; }

    // ---- What the skin sets; a change redraws the current text once ------------------
    // The skin's height; the strip keeps its place.
    void SetStripHeight(int height);
    std::uint8_t Opacity() const { return opacity_; }
    void SetOpacity(std::uint8_t opacity);
    TColor GradientBegin() const { return gradientBegin_; }
    TColor GradientEnd() const { return gradientEnd_; }
    void SetGradient(TColor begin, TColor end);
    TColor OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(TColor color);
    // The form font's face and its size in points (drawn as that many pixels).
    void SetFontName(const std::string& name);
    void SetFontSize(int points);
    int FontSize() const { return fontSize_; }

    // ---- The text ----------------------------------------------------------------------
    // Draws `text` (UTF-8) when it differs from the text drawn last. A draw that fails
    // keeps the previous picture and leaves its reason in LastError and the trace; the
    // text counts as drawn all the same, so the same text is not tried again.
    void ShowText(const std::string& text);
    const std::string& LastText() const { return lastText_; }
    const std::string& LastError() const { return lastError_; }
    // Pictures made so far (failed draws not counted).
    int DrawCount() const { return drawCount_; }
    // The picture as drawn: premultiplied ARGB, transparent around the letters.
    const QImage& Picture() const { return picture_; }

    // Whether window point `p` lies on the letters as they show now.
    bool OverLetters(QPoint p) const;
    // The pixels of the letters as they show now, in window coordinates, while the
    // window is shaped to them (not composited); empty otherwise.
    const QRegion& Letters() const { return letters_; }

    // Whether a compositing manager shows per-pixel transparency; without one the window
    // is shaped to its letters and drawn opaque. Follows the display by itself; tests
    // set it.
    bool Composited() const { return composited_; }
    void SetComposited(bool composited);
    // What shows on the screen: the picture, or its opaque letters when not composited.
    const QImage& Shown() const { return composited_ ? picture_ : opaqueLetters_; }

    // ---- Where the strip shows ------------------------------------------------------------
    // On a Wayland compositor with the layer shell the strip is a surface on its overlay
    // layer, anchored to the bottom edge (Qt's own window is never mapped there).
    bool OnLayerShell() const { return layer_ != nullptr; }
    // Why the strip is an ordinary window where it cannot float (native Wayland without
    // the layer shell), for the status line; empty elsewhere.
    const std::string& PlacementNotice() const { return placementNotice_; }

  Q_SIGNALS:
    // The pointer moved over the letters.
    void LettersHovered();
    // A button was pressed on the letters (beside them the press goes to the window below).
    void LettersPressed();
    // New letters were drawn, or the compositor came or went.
    void LettersChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // Draws `text` into a new picture; false (with lastError_) when it cannot.
    bool Draw(const std::string& text);
    // Redraws the last text with the current style, once, after the skin's values.
    void RestyleLater();
    void Restyle();
    // The window's shape and input shape for the picture and the compositing state.
    void ApplyShape();
    // On native Wayland: the layer surface where the compositor offers one, else the
    // notice that says why the strip cannot float.
    void ChooseWaylandLayer();
    // The layer surface's place for the window's geometry.
    void PlaceLayer();

    int tag_ = 3;
    std::uint8_t opacity_ = 255;
    TColor gradientBegin_ = 0;
    TColor gradientEnd_ = 0;
    TColor outlineColor_ = 0;
    int fontSize_ = 64;
    std::string lastText_;
    std::string lastError_;
    int drawCount_ = 0;
    bool restylePending_ = false;
    bool composited_ = true;
    QImage picture_;
    QImage opaqueLetters_;
    // Kept between draws: the letters' coverage, the next picture, the gradient's rows.
    QImage coverage_;
    QImage spare_;
    std::vector<std::uint32_t> rowColours_;
    std::vector<QRect> letterRuns_;
    QRegion letters_;
    std::unique_ptr<CompositorWatch> compositor_;
    std::unique_ptr<WaylandLayerStrip> layer_;
    std::string placementNotice_;
};

}  // namespace velmo
