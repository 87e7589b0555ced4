#include "ui/base/QtTimers.h"

#include <QTimer>

namespace velmo {

namespace {

class QtTimer final : public Timer {
  public:
    QtTimer() {
        // Coarse: Qt may shift a timeout by a few percent to fire it together with other
        // timers (the title scroll, the button fades), so that they share one wake-up and
        // one repaint of the window.
        timer_.setTimerType(Qt::CoarseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (onTimeout)
                onTimeout();
        });
    }
    void start(int intervalMs) override { timer_.start(intervalMs); }
    void stop() override { timer_.stop(); }
    bool active() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<Timer> QtTimers::createTimer() {
    return std::make_unique<QtTimer>();
}

}  // namespace velmo
