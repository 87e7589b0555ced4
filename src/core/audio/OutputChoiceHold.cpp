/*
 * Counts the holds alive in the process under one shared mutex. Making a hold raises the count,
 * and destroying one lowers it and wakes every waiter. WaitUntilReleased blocks until the count is
 * back at zero or its stop token is requested.
 */
#include "core/audio/OutputChoiceHold.h"

#include <condition_variable>
#include <mutex>

namespace velmo {
namespace {

struct Holds {
    std::mutex mutex;
    std::condition_variable_any released;
    int count = 0;
};

Holds& SharedHolds() {
    static Holds holds;
    return holds;
}

}  // namespace

OutputChoiceHold::OutputChoiceHold() {
    Holds& holds = SharedHolds();
    const std::lock_guard lock(holds.mutex);
    ++holds.count;
}

OutputChoiceHold::~OutputChoiceHold() {
    Holds& holds = SharedHolds();
    {
        const std::lock_guard lock(holds.mutex);
        --holds.count;
    }
    // Waiters are notified after the mutex is released, so a woken waiter can take it at once.
    holds.released.notify_all();
}

bool OutputChoiceHold::WaitUntilReleased(std::stop_token stop) {
    Holds& holds = SharedHolds();
    std::unique_lock lock(holds.mutex);
    // Returns the predicate's value: true once the count is zero, false when the stop request came
    // while holds still lived.
    return holds.released.wait(lock, stop, [&] { return holds.count == 0; });
}

}  // namespace velmo
