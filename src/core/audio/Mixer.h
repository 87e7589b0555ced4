#pragma once
// The layer's own output thread: every block it renders the playing streams (a stream
// that ends inside the block followed by its successor), adds them up, writes the sum to
// the output device (which paces it in real time) and tells the streams whose last frame
// has now been heard. With nothing playing it sleeps. The device
// decides how often the thread wakes: it takes several blocks at a time when its buffer
// has room for them, so short blocks keep pauses and seeks quick without waking often.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/audio/LayerStream.h"
#include "core/audio/OutputDevice.h"

namespace velmo {

class Mixer {
  public:
    static constexpr std::int64_t kBlockFrames = 1024;

    Mixer(std::unique_ptr<OutputDevice> device, OutputFormat format);
    // Stops the thread; streams are left as they are.
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Streams the mixer looks at (they render only while they play).
    void add(std::shared_ptr<LayerStream> stream);
    void remove(const LayerStream* stream);
    // A stream started playing, or the output was started again.
    void wake();
    // Stopping the output holds every stream where it is.
    void setOutputRunning(bool running);
    // A stream paused: when nothing plays any more the device stops the sound at once,
    // keeping what it holds for the resume.
    void streamPaused();
    // A stream plays (again): the device goes on with what it holds.
    void streamStarted();
    // What `stream` had queued in the device is no longer wanted (a seek, a stop, a free,
    // a start from the beginning): the device drops it unless another stream plays, whose
    // sound would then skip.
    void streamDiscarded(const LayerStream* stream);
    bool outputRunning() const;

    std::int64_t playedFrames() const { return device_->playedFrames(); }
    std::thread::id threadId() const { return thread_.get_id(); }
    OutputDevice& device() { return *device_; }
    // True when the mixer can do nothing more until time passes on the device or a
    // stream starts: tests driving a manual clock wait for this.
    bool settled() const;

  private:
    enum class Activity { Running, Idle, Writing };

    void run(std::stop_token stop);
    bool anyPlayingLocked() const;
    bool anyOtherPlayingLocked(const LayerStream* stream) const;
    void mixBlock(std::int64_t deviceFrame);
    // Renders `stream` into a block, and its successors after its end; the frame count.
    std::int64_t renderChain(LayerStream& stream, float* target, std::int64_t deviceFrame);
    void reportEnds();
    std::int64_t endLeftToHear() const;

    const std::unique_ptr<OutputDevice> device_;
    const OutputFormat format_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<std::shared_ptr<LayerStream>> streams_;
    bool outputRunning_ = true;
    std::atomic<Activity> activity_{Activity::Running};

    // Mixer thread only; sized once so that a block allocates nothing.
    std::vector<std::shared_ptr<LayerStream>> snapshot_;
    std::vector<std::shared_ptr<LayerStream>> started_;  // successors started this block
    std::vector<float> mix_;
    std::vector<float> part_;
    std::jthread thread_;
};

}  // namespace velmo
