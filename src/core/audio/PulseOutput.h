#pragma once
// Output to the desktop's sound server over the PulseAudio protocol (PipeWire desktops
// serve it too), on the asynchronous client API with a connection thread of its own.
// The server's buffer is long, so that the player wakes only a few times a second to
// fill it; a pause stops the sound in the server at once (the buffer is kept for the
// resume) and a seek or a stop drops what the server still holds, so the buffer's length
// is never heard as a lag behind the button.
//
// The client library is found at run time (PulseLibrary.h). Connecting may wait on the
// server, so it is done on a thread that can afford to wait, and for a limited time: a
// server that takes no notice of the player counts as none.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "core/audio/OutputDevice.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_mainloop_api;
struct pa_time_event;
struct pa_operation;
struct timeval;

namespace velmo {

// How much the server holds, and how much room it waits for before it asks for more
// (each request wakes the connection's thread and the mixer).
struct PulseBuffering {
    int targetMs = 400;
    int requestMs = 200;
};

class PulseLibrary;

struct PulseOptions {
    PulseBuffering buffering;
    // How long the server has to accept the player and its stream.
    std::chrono::milliseconds timeLimit{3000};
    // The process's own (PulseLibrary::Shared()) when null.
    const PulseLibrary* library = nullptr;
};

class PulseOutput final : public OutputDevice {
  public:
    using Buffering = PulseBuffering;

    // Null when no server answers within the time limit, the library is unusable or
    // `stop` is requested meanwhile; `error` then says why. Waits for the server: never
    // on the main thread.
    static std::unique_ptr<PulseOutput> connect(const OutputFormat& format, std::string& error,
                                                const PulseOptions& options = {},
                                                std::stop_token stop = {});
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

    PulseOutput(const OutputFormat& format, const PulseLibrary& library, Buffering buffering);
    bool open(std::string& error, std::chrono::milliseconds timeLimit, std::stop_token stop);
    bool waitForContext(Lock& lock, std::string& error);
    bool openStream(Lock& lock, std::string& error);
    void giveUp(const char* why);
    void drop(pa_operation* operation) const;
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
    static void onTimeLimit(pa_mainloop_api* api, pa_time_event* event, const timeval* when,
                            void* self);

    const PulseLibrary& pa_;
    const OutputFormat format_;
    const Buffering buffering_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::atomic<bool> interrupted_{false};
    // While connecting, under the lock: why the player stopped waiting for the server.
    const char* gaveUp_ = nullptr;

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
