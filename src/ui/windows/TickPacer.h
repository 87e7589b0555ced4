#pragma once
// Keeps the engine's tick only as frequent as what it drives can be seen (TickPeriodsFor):
// it watches the main window, the lyric window and the desktop strip being shown, hidden,
// minimised and restored, and works the pace out once the event has settled.
//
// While the strip is all that shows, its line changes only when the next lyric line
// starts: the tick then comes just after that (LineShown), at most kStripWaitPeriods
// apart, and within a period after a seek, a state change or a new lyric (Soon).

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace velmo {

class TickPacer final : public QObject {
  public:
    // The longest wait between two ticks while only the strip shows: a second.
    static constexpr int kStripWaitPeriods = 20;

    struct Targets {
        // The controller's view of the pace (TickPeriodsFor).
        std::function<void(int periods)> pace;
        // The engine's timer: periods until the next tick and between ticks (0 none).
        std::function<void(int periods)> tickEvery;
    };

    TickPacer(QWidget& mainWindow, QWidget& lyricWindow, QWidget& strip, Targets targets);
    ~TickPacer() override;

    // The pace as TickPeriodsFor gave it last (1 until a watched window changes).
    int Periods() const { return periods_; }
    // Whether the desktop strip is all that shows, so that ticks follow its lines.
    bool FollowingLines() const { return stripOnly_; }
    // Works the pace out now instead of after the current event.
    void Update();
    // A lyric tick showed the line; `msUntilNextLine` is when the next one starts (-1:
    // none follows).
    void LineShown(int msUntilNextLine);
    // The line may change sooner than planned (new lyric, offset, state): tick soon.
    void Soon();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void UpdateLater();

    QPointer<QWidget> main_;
    QPointer<QWidget> lyricWindow_;
    QPointer<QWidget> strip_;
    Targets targets_;
    int periods_ = 1;
    bool stripOnly_ = false;
    bool pending_ = false;
};

}  // namespace velmo
