#pragma once
// Where the mixed sound goes: a sound server, or a null device that only keeps time.
// The layer's mixer thread is the only writer; the position queries of other threads
// ask playedFrames(), so the position shown is what the listener has heard.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velmo {

// The format of everything the mixer writes: interleaved 32-bit float frames.
struct OutputFormat {
    int rate = 44100;
    int channels = 2;
};

class OutputDevice {
  public:
    virtual ~OutputDevice() = default;
    // Queues `frames` frames; blocks until they all fit (the device plays in real time,
    // so this paces the mixer). Returns false once interrupt() was called or the device
    // failed.
    virtual bool write(const float* samples, std::int64_t frames) = 0;
    // Frames written so far whose sound has reached the listener. Any thread.
    virtual std::int64_t playedFrames() const = 0;
    // Frames written so far. Any thread.
    virtual std::int64_t writtenFrames() const = 0;
    // Makes a blocked write() return false, for shutting the mixer down. Any thread.
    virtual void interrupt() = 0;
    // True while the writer waits for the device to consume (used by tests to know the
    // mixer has done all it can for now).
    virtual bool writerWaiting() const { return false; }
    // A device whose buffer the listener hears stops the sound at once and keeps what is
    // queued, so that resume() goes on where the sound stopped; playedFrames() stands still
    // meanwhile. A write() that waits for room goes on waiting. Any thread. A device that
    // nobody hears may ignore both.
    virtual void pause() {}
    virtual void resume() {}
    // Drops what was written and not yet heard, so that what is written next is heard
    // at once (after a seek or a stop); the dropped frames count as played. Any thread.
    virtual void discard() {}
    // Blocks until playedFrames() reaches `frame` (the end of the last stream playing),
    // or returns at once where the device cannot tell; the mixer then writes silence
    // until the end is heard. Returns early on interrupt() or a pause, resume or discard.
    virtual void waitUntilPlayed(std::int64_t /*frame*/) {}
    virtual const char* name() const = 0;
};

// What the layer uses when it opens its output. `notice` receives a sentence for the
// user when the device is not the one they would expect (the status text shows it).
struct OutputChoice {
    std::unique_ptr<OutputDevice> device;
    std::string notice;
};
using OutputFactory = std::function<OutputChoice(const OutputFormat&)>;

}  // namespace velmo
