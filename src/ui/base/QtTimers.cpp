#include "ui/base/QtTimers.h"

#include <QTimer>

namespace velmo {

namespace {

class QtTimer final : public Timer {
  public:
    QtTimer() {
        timer_.setTimerType(Qt::PreciseTimer);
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
