#pragma once
// Keeps the engine's tick only as frequent as what it drives can be seen (TickPeriodsFor):
// it watches the main window, the lyric window and the desktop strip being shown, hidden,
// minimised and restored, and hands the periods to `apply` once the event has settled.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace velmo {

class TickPacer final : public QObject {
  public:
    using Apply = std::function<void(int periods)>;

    TickPacer(QWidget& mainWindow, QWidget& lyricWindow, QWidget& strip, Apply apply);
    ~TickPacer() override;

    // The periods handed to `apply` last (1 until a watched window changes).
    int Periods() const { return periods_; }
    // Works the periods out now instead of after the current event.
    void Update();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void UpdateLater();

    QPointer<QWidget> main_;
    QPointer<QWidget> lyricWindow_;
    QPointer<QWidget> strip_;
    Apply apply_;
    int periods_ = 1;
    bool pending_ = false;
};

}  // namespace velmo
