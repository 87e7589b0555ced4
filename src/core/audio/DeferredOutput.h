#pragma once
// An output device chosen on a thread of its own. Finding the sound server means loading
// its library and waiting for its answer, which may take seconds or never come; the
// layer's mixer starts at once on this stand-in, and the player's start waits for none of
// it. What the mixer writes before the choice is made waits for the device (and then plays
// on it); a pause or resume asked for meanwhile is handed to the device when it comes.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "core/audio/OutputDevice.h"

namespace velmo {

// Picks the device where waiting is allowed; gives up early when `stop` is requested.
using SlowOutputFactory = std::function<OutputChoice(const OutputFormat&, std::stop_token)>;

class DeferredOutput final : public OutputDevice {
  public:
    // Runs once on the choosing thread, after the device is in place: the device (null
    // when none could be had) and the notice for the user. Not run when the choice was
    // stopped (the output is closing).
    using ChosenHandler = std::function<void(OutputDevice* device, const std::string& notice)>;

    DeferredOutput(const OutputFormat& format, SlowOutputFactory choose, ChosenHandler onChosen);
    // Stops the choice if it is still being made, and waits for its thread.
    ~DeferredOutput() override;
    DeferredOutput(const DeferredOutput&) = delete;
    DeferredOutput& operator=(const DeferredOutput&) = delete;

    // Waits for the choice, then writes to the device; false when there is none.
    bool write(const float* samples, std::int64_t frames) override;
    std::int64_t playedFrames() const override;
    std::int64_t writtenFrames() const override;
    void interrupt() override;
    bool writerWaiting() const override;
    void pause() override;
    void resume() override;
    void discard() override;
    void waitUntilPlayed(std::int64_t frame) override;
    // The device's name; "" until it is chosen.
    const char* name() const override;

    // The device once chosen, else null. Any thread.
    OutputDevice* chosen() const { return device_.load(std::memory_order_acquire); }

  private:
    void choose(const OutputFormat& format, std::stop_token stop);
    OutputDevice* waitForChoice();

    const SlowOutputFactory factory_;
    const ChosenHandler onChosen_;
    std::atomic<OutputDevice*> device_{nullptr};

    std::mutex mutex_;
    std::condition_variable decided_;
    std::unique_ptr<OutputDevice> owned_;  // set once, under the mutex
    bool choiceMade_ = false;
    bool paused_ = false;
    bool interrupted_ = false;

    std::jthread chooser_;  // last: it uses everything above
};

}  // namespace velmo
