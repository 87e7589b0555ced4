#pragma once
// The desktop lyric strip: a borderless, top-most window without a taskbar button that
// floats just above the bottom of the work area and shows the current lyric line in
// outlined gradient letters. Here it holds what the skin gives it (height, opacity,
// colours, font); drawing the text comes with the desktop lyrics work. It never snaps
// and never follows the main window (Tag 3).

#include <QWidget>

#include <cstdint>
#include <string>

#include "core/gfx/Color32.h"
#include "ui/forms/TDDFormList.h"

namespace velmo {

class TQorDeskTopLrc : public QWidget, public ListedForm {
    Q_OBJECT
  public:
    static constexpr int kDesignHeight = 100;

    TQorDeskTopLrc();
    ~TQorDeskTopLrc() override;

    QWidget* FormWidget() override { return this; }
    int Tag() const override { return tag_; }
    void SetTag(int tag) override { tag_ = tag; }
    bool Borderless() const override { return true; }

    // The skin's height; the strip keeps its place.
    void SetStripHeight(int height);
    std::uint8_t Opacity() const { return opacity_; }
    void SetOpacity(std::uint8_t opacity);
    TColor GradientBegin() const { return gradientBegin_; }
    TColor GradientEnd() const { return gradientEnd_; }
    void SetGradient(TColor begin, TColor end);
    TColor OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(TColor color) { outlineColor_ = color; }
    // The form font's face and size in points.
    void SetFontName(const std::string& name);
    void SetFontSize(int points);

    // The line to show; repaints when it changed.
    void SetLyricText(const std::string& text);
    const std::string& LyricText() const { return text_; }

  protected:
    // The line as outlined letters filled with the skin's vertical gradient, centred.
    void paintEvent(QPaintEvent* event) override;

  private:
    int tag_ = 3;
    std::uint8_t opacity_ = 255;
    TColor gradientBegin_ = 0;
    TColor gradientEnd_ = 0;
    TColor outlineColor_ = 0;
    std::string text_;
};

}  // namespace velmo
