#pragma once
// An output that plays nothing but consumes frames in real time, with a buffer like a
// sound card's: the fallback when no sound server answers, and the test device (with a
// manual clock, and optionally keeping what was written so tests can check the sound).

#include <memory>
#include <mutex>
#include <vector>

#include "core/audio/AudioClock.h"
#include "core/audio/OutputDevice.h"

namespace velmo {

class NullOutput final : public OutputDevice {
  public:
    static constexpr int kDefaultBufferFrames = 4096;  // about 93 ms at 44.1 kHz
    // What the player plays on when there is no sound server (1.3 s). Nobody hears it, so
    // a long buffer costs nothing but lets the mixer sleep over a second between its
    // bursts (each wake-up costs more than the rendering it does); the device follows
    // pauses and seeks at once, so the position shown is the same as with a sound server.
    static constexpr int kSilentPlayerBufferFrames = 57344;

    enum class Controls {
        Ignored,   // a pause lets the buffer play out, a seek waits for it (the tests' device)
        Followed,  // pause(), resume() and discard() act at once, as on a sound server
    };

    NullOutput(OutputFormat format, std::shared_ptr<AudioClock> clock,
               int bufferFrames = kDefaultBufferFrames, Controls controls = Controls::Ignored);
    // The device the player uses when there is no sound server.
    static std::unique_ptr<NullOutput> forSilentPlayer(OutputFormat format);

    bool write(const float* samples, std::int64_t frames) override;
    std::int64_t playedFrames() const override;
    std::int64_t writtenFrames() const override;
    void interrupt() override;
    bool writerWaiting() const override;
    void pause() override;
    void resume() override;
    void discard() override;
    void waitUntilPlayed(std::int64_t frame) override;
    const char* name() const override { return "null"; }

    // Keeps up to `maxFrames` of everything written from now on, for tests.
    void startCapture(std::int64_t maxFrames);
    std::vector<float> captured() const;
    const OutputFormat& format() const { return format_; }

  private:
    static std::int64_t refillFramesFor(std::int64_t capacity, int rate);
    void consumeElapsed() const;
    // Sleeps (unlocked) until `frames` frames more can have been consumed, or for good
    // while paused; a wake of the clock ends it early.
    void sleepUntilConsumed(std::unique_lock<std::mutex>& lock, std::int64_t frames);

    const OutputFormat format_;
    const std::shared_ptr<AudioClock> clock_;
    const std::int64_t capacity_;
    const Controls controls_;
    const std::int64_t refillFrames_;  // free space the writer waits for when full
    mutable std::mutex mutex_;
    bool paused_ = false;
    mutable std::int64_t lastMicros_ = 0;
    mutable std::int64_t credit_ = 0;  // frames × 1e6 the device may still consume
    mutable std::int64_t queued_ = 0;
    mutable std::int64_t played_ = 0;
    std::int64_t written_ = 0;
    bool interrupted_ = false;
    bool waiting_ = false;
    std::int64_t captureLimit_ = 0;
    std::vector<float> capture_;
};

}  // namespace velmo
