#pragma once
// Main-thread timers made from QTimer, for core objects that take a TimerFactory.

#include "core/base/Timer.h"

namespace velmo {

class QtTimers final : public TimerFactory {
  public:
    std::unique_ptr<Timer> createTimer() override;
};

}  // namespace velmo
