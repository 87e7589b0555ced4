#pragma once
// Timers that fire on the main thread, for core code that needs a periodic tick without
// knowing Qt. The application makes them from QTimer; tests use ManualTimers and move a
// clock of their own.

#include <functional>
#include <memory>
#include <vector>

namespace velmo {

class Timer {
  public:
    virtual ~Timer() = default;
    // (Re)starts the timer; `onTimeout` then runs on the main thread every `intervalMs`.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;

    std::function<void()> onTimeout;
};

class TimerFactory {
  public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<Timer> createTimer() = 0;
};

// Timers driven by advance(): each active timer fires once for every whole interval that
// passes, in order of their due times.
class ManualTimers final : public TimerFactory {
  public:
    std::unique_ptr<Timer> createTimer() override;
    void advance(int ms);
    long long now() const { return now_; }

  private:
    class ManualTimer;
    friend class ManualTimer;
    long long now_ = 0;
    std::vector<ManualTimer*> timers_;
};

}  // namespace velmo
