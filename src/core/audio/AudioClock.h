#pragma once
// The time base of the null output. The player runs it on the steady clock; tests drive
// a manual clock so that seconds of playback pass in no time and positions are exact.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace velmo {

class AudioClock {
  public:
    virtual ~AudioClock() = default;
    virtual std::int64_t nowMicros() const = 0;
    // How many times wake() was called so far.
    virtual std::uint64_t wakes() const = 0;
    // Blocks until the clock reaches `micros` or wake() has been called more than
    // `wakesSeen` times (whichever is first). A sleeper reads wakes() before it lets go of
    // the state it decided on, so that a wake between the two is not lost.
    virtual void sleepUntil(std::int64_t micros, std::uint64_t wakesSeen) = 0;
    // Wakes every sleeper at once.
    virtual void wake() = 0;
    // True while some thread sleeps until a time still ahead of the clock.
    virtual bool sleeperWaiting() const = 0;
};

class SteadyAudioClock final : public AudioClock {
  public:
    SteadyAudioClock();
    std::int64_t nowMicros() const override;
    std::uint64_t wakes() const override;
    void sleepUntil(std::int64_t micros, std::uint64_t wakesSeen) override;
    void wake() override;
    bool sleeperWaiting() const override;

  private:
    const std::int64_t origin_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::uint64_t wakes_ = 0;
    int sleepers_ = 0;
};

// Time moves only when advance() is called.
class ManualAudioClock final : public AudioClock {
  public:
    std::int64_t nowMicros() const override;
    std::uint64_t wakes() const override;
    void sleepUntil(std::int64_t micros, std::uint64_t wakesSeen) override;
    void wake() override;
    bool sleeperWaiting() const override;
    void advanceMicros(std::int64_t micros);

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::int64_t now_ = 0;
    std::uint64_t wakes_ = 0;
    int sleepersAhead_ = 0;
    std::int64_t earliestTarget_ = 0;
};

}  // namespace velmo
