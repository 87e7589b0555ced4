#pragma once
// Output to the desktop's sound server over the PulseAudio protocol (PipeWire desktops
// serve it too). The buffer is kept short enough that pausing and seeking are heard soon,
// and long enough that the player wakes only a few times a second to fill it.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/audio/OutputDevice.h"

struct pa_simple;

namespace velmo {

class PulseOutput final : public OutputDevice {
  public:
    // Null when no server answers; `error` then says why.
    static std::unique_ptr<PulseOutput> connect(const OutputFormat& format, std::string& error);
    ~PulseOutput() override;

    bool write(const float* samples, std::int64_t frames) override;
    std::int64_t playedFrames() const override;
    std::int64_t writtenFrames() const override;
    void interrupt() override;
    const char* name() const override { return "pulse"; }

  private:
    PulseOutput(pa_simple* connection, const OutputFormat& format);
    void sendGathered();
    void notePlayed();
    void waitAsIfPlayed(std::int64_t frames);
    std::int64_t playedFrames(std::unique_lock<std::mutex>& locked) const;

    pa_simple* connection_;
    const OutputFormat format_;
    std::atomic<bool> interrupted_{false};
    bool broken_ = false;  // writer thread only
    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    std::int64_t written_ = 0;
    std::int64_t sent_ = 0;        // of written_, what went to the server
    std::vector<float> gathered_;  // writer thread only
    // What the server said was heard after the last write, and when (steady micros).
    std::int64_t playedAtNote_ = 0;
    std::int64_t noteMicros_ = 0;
};

}  // namespace velmo
