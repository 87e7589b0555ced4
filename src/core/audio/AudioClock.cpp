/*
 * Two time bases for the null output. SteadyAudioClock counts steady-clock microseconds since its
 * construction, and ManualAudioClock moves only when advanceMicros is called. Both count wake()
 * calls, so a sleeper that passes in the count it read returns early if a wake came in between.
 */
#include "core/audio/AudioClock.h"

#include <chrono>

namespace velmo {

namespace {
std::int64_t steadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SteadyAudioClock::SteadyAudioClock() : origin_(steadyMicros()) {}

std::int64_t SteadyAudioClock::nowMicros() const {
    return steadyMicros() - origin_;
}

std::uint64_t SteadyAudioClock::wakes() const {
    std::lock_guard lock(mutex_);
    return wakes_;
}

void SteadyAudioClock::sleepUntil(std::int64_t micros, std::uint64_t wakesSeen) {
    std::unique_lock lock(mutex_);
    // origin_ + micros turns the clock's time back into a steady-clock time point, since
    // steadyMicros counts from that clock's epoch.
    const auto deadline =
        std::chrono::steady_clock::time_point(std::chrono::microseconds(origin_ + micros));
    ++sleepers_;
    cv_.wait_until(lock, deadline, [&] { return wakes_ != wakesSeen; });
    --sleepers_;
}

void SteadyAudioClock::wake() {
    std::lock_guard lock(mutex_);
    ++wakes_;
    cv_.notify_all();
}

bool SteadyAudioClock::sleeperWaiting() const {
    std::lock_guard lock(mutex_);
    return sleepers_ > 0;
}

std::int64_t ManualAudioClock::nowMicros() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::uint64_t ManualAudioClock::wakes() const {
    std::lock_guard lock(mutex_);
    return wakes_;
}

void ManualAudioClock::sleepUntil(std::int64_t micros, std::uint64_t wakesSeen) {
    std::unique_lock lock(mutex_);
    if (now_ >= micros || wakes_ != wakesSeen)
        return;
    // Only one thread (the mixer) sleeps on a device clock, so one target is enough.
    ++sleepersAhead_;
    // A later sleeper overwrites the target. sleeperWaiting compares the target with now_, so it
    // turns false as soon as advanceMicros reaches it, even before the sleeper has run again.
    earliestTarget_ = micros;
    cv_.wait(lock, [&] { return now_ >= micros || wakes_ != wakesSeen; });
    --sleepersAhead_;
}

void ManualAudioClock::wake() {
    std::lock_guard lock(mutex_);
    ++wakes_;
    cv_.notify_all();
}

bool ManualAudioClock::sleeperWaiting() const {
    std::lock_guard lock(mutex_);
    return sleepersAhead_ > 0 && earliestTarget_ > now_;
}

void ManualAudioClock::advanceMicros(std::int64_t micros) {
    std::lock_guard lock(mutex_);
    now_ += micros;
    cv_.notify_all();
}

}  // namespace velmo
