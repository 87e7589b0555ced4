#pragma once
// A text label whose text moves continuously in one of four directions and wraps around:
// once it has left the label on one side it comes back in from the other. The main
// window's title (lbl_title) shows the playing track's caption with it. A handler of
// OnFrameScrolled, raised each time the text has left the label, may stop the scrolling.
//
// Colours are given as skins give them (0x00BBGGRR); the background is painted unless
// the label is Transparent. The movement rules are in core/gfx/ScrollTextTick.h.

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "core/gfx/Color32.h"
#include "core/gfx/ScrollTextTick.h"
#include "ui/controls/LaidOutText.h"

namespace velmo {

// Raised when the text has left the label; setting `abort` stops the scrolling where it
// is (Active turns false).
using TFrameScrolledEvent =
    std::function<void(TScrollDirect direct, std::int32_t curPos, bool& abort)>;

class TScrollText : public QWidget {
    Q_OBJECT
  public:
    explicit TScrollText(QWidget* parent = nullptr);
    ~TScrollText() override;

    // The scroll timer runs (while the label shows).
    bool Active() const { return active_; }
    void SetActive(bool active);
    // Milliseconds between two steps.
    int Interval() const { return interval_; }
    void SetInterval(std::int32_t ms);
    // Pixels a step; a value not smaller than the label's width is refused. 0 freezes.
    int Step() const { return step_; }
    void SetStep(std::int32_t pixels);
    TScrollDirect ScrollDirection() const { return direction_; }
    void SetScrollDirection(TScrollDirect direction);
    // The text shown (UTF-8); setting it measures it and starts again from offset 0.
    const std::string& ScrollText() const { return text_; }
    void SetScrollText(const std::string& text);

    // Horizontal placement; vertical directions accept any, horizontal ones stay left.
    Qt::AlignmentFlag Alignment() const { return alignment_; }
    void SetAlignment(Qt::AlignmentFlag alignment);
    // Vertical placement; horizontal directions accept any, vertical ones stay top.
    Qt::AlignmentFlag Layout() const { return layout_; }
    void SetLayout(Qt::AlignmentFlag layout);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wrap);

    // No background of its own: the parent shows through.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    std::string FontName() const;
    void SetFontName(const std::string& name);
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color);
    // In points.
    int FontSize() const;
    void SetFontSize(int points);
    // In pixels (the character height).
    void SetFontPixelHeight(int pixels);

    TFrameScrolledEvent OnFrameScrolled;

    // The scroll offset in pixels and the measured extents of the text.
    int Offset() const { return offset_; }
    int TextWidthExtent() const {
        Measure();
        return textWidth_;
    }
    int TextHeightExtent() const {
        Measure();
        return textHeight_;
    }
    bool TimerRunning() const { return timer_.isActive(); }
    // One tick of the scroll timer.
    void TimerTick();

  private:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Starts or stops the timer as Active and Interval ask, held while hidden.
    void RunTimer();
    // Measures the text once after a change of text or font, when an extent is first
    // wanted: the skin sets the font's name and size one after the other, and a title
    // that no step has moved yet needs no measure before the window's first picture.
    void Measure() const;
    void ForgetMeasure() { measured_ = false; }
    int TextFlags() const;
    void FontChanged();
    // Every step draws the same text somewhere else: it is laid out once, when the text,
    // its font, its flags or the label's size change, not on every paint.
    void DrawText(QPainter& painter, const QRect& area);
    void ForgetLayout() { laidOutValid_ = false; }

    bool active_ = true;
    int interval_ = 200;
    int step_ = 5;
    TScrollDirect direction_ = TScrollDirect::sdLeft;
    std::string text_;
    Qt::AlignmentFlag alignment_ = Qt::AlignLeft;
    Qt::AlignmentFlag layout_ = Qt::AlignVCenter;
    bool wordWrap_ = false;
    bool transparent_ = false;
    TColor color_;
    TColor fontColor_;
    int offset_ = 0;
    mutable int textWidth_ = 0;
    mutable int textHeight_ = 0;
    mutable bool measured_ = false;
    bool ticking_ = false;
    // Hidden, or in a minimised window: the text keeps its place and no step is taken
    // (a hidden title moving ten times a second woke the player for nothing).
    bool hidden_ = false;
    QTimer timer_;
    LaidOutText laidOut_;
    bool laidOutValid_ = false;
};

}  // namespace velmo
