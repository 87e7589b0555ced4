#pragma once
// The desktop lyrics' button bar: a half-transparent top-most strip that appears over the
// lyric strip while the pointer is on the letters, with buttons to move the lyrics half a
// second either way, search for a lyric, switch to the lyric window and close the desktop
// lyrics. Dragging the bar moves it and the strip together. It hides itself 1.0-1.3 s
// after the pointer has left it.

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>

class QFrame;
class QToolButton;

namespace velmo {

class TQorDeskTopLrc;

class TQorDlrcButton : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDesignWidth = 310;
    static constexpr int kDesignHeight = 98;
    static constexpr int kOpacity = 120;  // of 255

    // The bar belongs to `strip`, which must outlive it.
    explicit TQorDlrcButton(TQorDeskTopLrc& strip);
    ~TQorDlrcButton() override;

    // What the buttons ask of the rest of the player; an unset one is skipped.
    std::function<void(int deltaMs)> OnOffset;  // btn_b5 -500, btn_f5 +500
    std::function<void()> OnSearch;             // btn_sh
    std::function<void()> OnSwitchToWindow;     // btn_lrcwindow, before both windows hide
    std::function<void()> OnCloseLyrics;        // btn_close, before both windows hide

    void btn_b5Click();
    void btn_f5Click();
    void btn_shClick();
    void btn_lrcwindowClick();
    void btn_closeClick();
    // tmr_ck: once the pointer is off the bar, the countdown to hiding starts.
    void tmr_ckTimer();
    // tmr_hide: the countdown has run out.
    void tmr_hideTimer();
    // The pointer moved over the strip's letters: show the bar and hold the countdown.
    void LettersHovered();

    QToolButton* btn_b5 = nullptr;
    QToolButton* btn_f5 = nullptr;
    QFrame* bvl1 = nullptr;
    QToolButton* btn_sh = nullptr;
    QToolButton* btn_lrcwindow = nullptr;
    QFrame* bvl2 = nullptr;
    QToolButton* btn_close = nullptr;
    QTimer tmr_hide;
    QTimer tmr_ck;

    bool Dragging() const { return dragging_; }
    bool PointerInside() const { return pointerInside_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QToolButton* FlatButton(const char* caption, const char* hint, QRect design,
                            void (TQorDlrcButton::*click)());
    QFrame* Bevel(QRect design);
    // Without a compositor the bar cannot be half transparent: it leaves holes where the
    // strip's letters are, so that they still show through it.
    void FollowLetters();
    // The controls keep their distance from the bar's right edge.
    void AnchorRight();

    TQorDeskTopLrc& strip_;
    QPoint dragOrigin_;
    bool dragging_ = false;
    bool pointerInside_ = false;
    struct Anchored {
        QWidget* widget;
        QRect design;
    };
    std::vector<Anchored> anchored_;
};

}  // namespace velmo
