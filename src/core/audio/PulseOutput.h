#pragma once
// Output to the desktop's sound server over the PulseAudio protocol (PipeWire desktops
// serve it too), on the asynchronous client API with a connection thread of its own.
// The server's buffer is long, so that the player wakes only a few times a second to
// fill it; a pause stops the sound in the server at once (the buffer is kept for the
// resume) and a seek or a stop drops what the server still holds, so the buffer's length
// is never heard as a lag behind the button.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/audio/OutputDevice.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace velmo {

// How much the server holds, and how much room it waits for before it asks for more
// (each request wakes the connection's thread and the mixer).
struct PulseBuffering {
    int targetMs = 400;
    int requestMs = 200;
};

class PulseOutput final : public OutputDevice {
  public:
    using Buffering = PulseBuffering;

    // Null when no server answers; `error` then says why.
    static std::unique_ptr<PulseOutput> connect(const OutputFormat& format, std::string& error,
                                                Buffering buffering = {});
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    bool write(const float* samples, std::int64_t frames) override;
    std::int64_t playedFrames() const override;
    std::int64_t writtenFrames() const override;
    void interrupt() override;
    bool writerWaiting() const override;
    void pause() override;
    void resume() override;
    void discard() override;
    void waitUntilPlayed(std::int64_t frame) override;
    const char* name() const override { return "pulse"; }

    // True once the server has confirmed the last pause() (false again after resume()):
    // from then on the listener hears nothing of this stream.
    bool pauseConfirmed() const;

  private:
    class Lock;

    PulseOutput(const OutputFormat& format, Buffering buffering);
    bool open(std::string& error);
    bool openStream(std::string& error);
    std::int64_t writableFrames() const;
    std::int64_t gatheredFrames() const;
    void sendGathered();
    void markBroken(const std::string& why);
    void paceWithoutServer(Lock& lock);
    void wakePacing();
    std::int64_t playedLocked() const;

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWritable(pa_stream* stream, std::size_t bytes, void* self);
    static void onCorked(pa_stream* stream, int success, void* self);

    const OutputFormat format_;
    const Buffering buffering_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::atomic<bool> interrupted_{false};

    // Under the connection's lock.
    std::int64_t written_ = 0;
    std::int64_t sent_ = 0;                 // of written_, what went to the server (or was dropped)
    mutable std::int64_t playedFloor_ = 0;  // played never goes back
    std::vector<float> gathered_;           // written, not yet sent: one message per request
    bool waiting_ = false;
    bool paused_ = false;
    bool pauseConfirmed_ = false;
    bool broken_ = false;
    std::int64_t brokenMicros_ = 0;  // when the server went away; time goes on from there

    // Paces the writer once the server is gone, and while it waits for an end to be heard.
    std::mutex pacingMutex_;
    std::condition_variable pacing_;
};

}  // namespace velmo
