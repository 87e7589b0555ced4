/*
 * Provides ManualTimers, a clock for tests. Each ManualTimer registers itself with its owner when
 * constructed and removes itself when destroyed. advance() moves the owner's clock and fires due
 * timers one at a time, in order of their due times.
 */
#include "core/base/Timer.h"

#include <algorithm>

namespace velmo {

class ManualTimers::ManualTimer final : public Timer {
  public:
    explicit ManualTimer(ManualTimers& owner) : owner_(owner) { owner_.timers_.push_back(this); }
    ~ManualTimer() override { std::erase(owner_.timers_, this); }
    void start(int intervalMs) override {
        // An interval of at least 1 keeps advance from looping forever on a timer that would be
        // due at the same moment again.
        interval_ = std::max(1, intervalMs);
        due_ = owner_.now_ + interval_;
        active_ = true;
    }
    void stop() override { active_ = false; }
    bool active() const override { return active_; }

    ManualTimers& owner_;
    int interval_ = 0;
    long long due_ = 0;
    bool active_ = false;
};

std::unique_ptr<Timer> ManualTimers::createTimer() {
    return std::make_unique<ManualTimer>(*this);
}

void ManualTimers::advance(int ms) {
    const long long end = now_ + ms;
    for (;;) {
        ManualTimer* next = nullptr;
        // The earliest due time wins. On a tie, the strict < keeps the timer listed first, which
        // is the one registered earliest.
        for (ManualTimer* t : timers_)
            if (t->active_ && t->due_ <= end && (!next || t->due_ < next->due_))
                next = t;
        if (!next)
            break;
        // The clock and the next due time are set before the callback, so a start() inside it
        // counts from this moment. Example: an interval of 100 started at 0, then advance(250),
        // fires at 100 and 200 and leaves now at 250 with the next due time at 300.
        now_ = next->due_;
        next->due_ += next->interval_;
        if (next->onTimeout)
            next->onTimeout();  // may stop, restart or delete timers
    }
    now_ = end;
}

}  // namespace velmo
