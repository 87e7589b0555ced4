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
    // What the player plays on when there is no sound server (about 370 ms). Nobody
    // hears it, so a pause or a seek need not be heard soon; a long buffer lets the mixer
    // sleep longer between its bursts.
    static constexpr int kSilentPlayerBufferFrames = 16384;

    NullOutput(OutputFormat format, std::shared_ptr<AudioClock> clock,
               int bufferFrames = kDefaultBufferFrames);

    bool write(const float* samples, std::int64_t frames) override;
    std::int64_t playedFrames() const override;
    std::int64_t writtenFrames() const override;
    void interrupt() override;
    bool writerWaiting() const override;
    const char* name() const override { return "null"; }

    // Keeps up to `maxFrames` of everything written from now on, for tests.
    void startCapture(std::int64_t maxFrames);
    std::vector<float> captured() const;
    const OutputFormat& format() const { return format_; }

  private:
    void consumeElapsed() const;

    const OutputFormat format_;
    const std::shared_ptr<AudioClock> clock_;
    const std::int64_t capacity_;
    mutable std::mutex mutex_;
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
