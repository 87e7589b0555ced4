/*
 * Plays the mixer's float frames through a PulseAudio stream driven by the library's threaded main
 * loop. open() starts the loop's thread, then waits under its lock, woken by the state callbacks,
 * until the context and then the stream are ready, or until the time limit or the stop token sets
 * gaveUp_. After that, write() gathers frames until they fill the room the server reports, sends
 * them as one message, and sleeps on the loop's signal when there is no room. Once the connection
 * is marked broken, frames only count as sent, and a steady clock behind a separate mutex and
 * condition variable keeps positions moving.
 */
#include "core/audio/PulseOutput.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/audio/PulseLibrary.h"
#include "core/base/Trace.h"

namespace velmo {

namespace {

// Microseconds per second, for turning frames into time and back: micros = frames * kMicros /
// rate.
constexpr std::int64_t kMicros = 1'000'000;

std::int64_t steadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds are turned into whole frames first, then into bytes: at 44100 Hz stereo, 400 ms
// gives 17640 frames, 141120 bytes.
std::uint32_t bytesFor(const OutputFormat& f, int ms) {
    return static_cast<std::uint32_t>(std::int64_t{f.rate} * ms / 1000 * f.channels *
                                      static_cast<std::int64_t>(sizeof(float)));
}

}  // namespace

// The connection thread's lock: every call into the client library and every field the
// callbacks touch is under it. Never taken on the connection thread itself.
class PulseOutput::Lock {
  public:
    // The lock is taken at once and held_ starts true, so the destructor releases it unless
    // unlock() already did.
    explicit Lock(const PulseOutput& out) : pa_(out.pa_), loop_(out.loop_) {
        pa_.threaded_mainloop_lock(loop_);
    }
    ~Lock() {
        if (held_)
            pa_.threaded_mainloop_unlock(loop_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    // Lets a caller sleep on the pacing mutex without keeping the connection thread from running
    // its callbacks, which need this lock.
    void unlock() {
        pa_.threaded_mainloop_unlock(loop_);
        held_ = false;
    }
    void lock() {
        pa_.threaded_mainloop_lock(loop_);
        held_ = true;
    }
    // Releases the lock until a callback signals.
    void wait() { pa_.threaded_mainloop_wait(loop_); }

  private:
    const PulseLibrary& pa_;
    pa_threaded_mainloop* loop_;
    bool held_ = true;
};

// The library is checked before anything is built, so an unusable one costs no thread. When open()
// fails, the half-built output is destroyed here, and its destructor tears down whatever open()
// had made.
std::unique_ptr<PulseOutput> PulseOutput::connect(const OutputFormat& format, std::string& error,
                                                  const PulseOptions& options,
                                                  std::stop_token stop) {
    const PulseLibrary& library = options.library ? *options.library : PulseLibrary::Shared();
    if (!library.usable()) {
        error = library.error();
        return nullptr;
    }
    // A plain new, because the constructor is private to the class.
    std::unique_ptr<PulseOutput> output(new PulseOutput(format, library, options.buffering));
    if (!output->open(error, options.timeLimit, stop))
        return nullptr;
    return output;
}

PulseOutput::PulseOutput(const OutputFormat& format, const PulseLibrary& library,
                         Buffering buffering)
    : pa_(library), format_(format), buffering_(buffering) {}

PulseOutput::~PulseOutput() {
    // Nothing was created when open() never got a main loop.
    if (!loop_)
        return;
    // Once the thread is stopped nothing else touches the connection: no lock needed.
    pa_.threaded_mainloop_stop(loop_);
    // The callbacks are detached before the teardown, so nothing it triggers reaches this object
    // while it is being destroyed.
    if (stream_) {
        pa_.stream_set_state_callback(stream_, nullptr, nullptr);
        pa_.stream_set_write_callback(stream_, nullptr, nullptr);
        pa_.stream_disconnect(stream_);
        pa_.stream_unref(stream_);
    }
    if (context_) {
        pa_.context_set_state_callback(context_, nullptr, nullptr);
        pa_.context_disconnect(context_);
        pa_.context_unref(context_);
    }
    pa_.threaded_mainloop_free(loop_);
}

bool PulseOutput::open(std::string& error, std::chrono::milliseconds timeLimit,
                       std::stop_token stop) {
    loop_ = pa_.threaded_mainloop_new();
    if (!loop_) {
        error = "out of memory";
        return false;
    }
    context_ = pa_.context_new(pa_.threaded_mainloop_get_api(loop_), "Velmo");
    if (!context_) {
        error = "out of memory";
        return false;
    }
    pa_.context_set_state_callback(context_, &PulseOutput::onContextState, this);
    // The loop's thread is not running yet, so the library is called here without its lock.
    if (pa_.context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
        error = pa_.strerror(pa_.context_errno(context_));
        return false;
    }
    if (pa_.threaded_mainloop_start(loop_) < 0) {
        error = "the connection thread did not start";
        return false;
    }
    // Whoever closes the player meanwhile need not wait out the time limit.
    std::stop_callback closing(stop, [this] { giveUp("given up: the player is closing"); });
    Lock lock(*this);
    // A server may take the connection and never answer: the waits below end when the
    // time is up, on the connection's own clock.
    const auto limitMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(timeLimit).count();
    // The event fires on the connection thread. onTimeLimit then sets gaveUp_ and signals, which
    // ends whichever of the two waits below is running.
    pa_time_event* limit = pa_.context_rttime_new(
        context_,
        pa_.rtclock_now() + static_cast<pa_usec_t>(std::max<std::int64_t>(limitMicros, 0)),
        &PulseOutput::onTimeLimit, this);
    const bool opened = waitForContext(lock, error) && openStream(lock, error);
    // The event is freed under the lock whether or not it fired, so that it no longer fires once
    // the waits are over.
    if (limit)
        pa_.threaded_mainloop_get_api(loop_)->time_free(limit);
    return opened;
}

void PulseOutput::giveUp(const char* why) {
    Lock lock(*this);
    // Only the first reason is kept, whether it came from the time limit or from closing; the
    // signal wakes open()'s wait.
    if (!gaveUp_)
        gaveUp_ = why;
    pa_.threaded_mainloop_signal(loop_, 0);
}

bool PulseOutput::waitForContext(Lock& lock, std::string& error) {
    for (;;) {
        // The state is read before every wait, so a state reached before the first wait is not
        // missed. Readiness is checked ahead of gaveUp_: a context that became ready just as the
        // time ran out is still used.
        const pa_context_state_t state = pa_.context_get_state(context_);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            error = pa_.strerror(pa_.context_errno(context_));
            return false;
        }
        if (gaveUp_) {
            error = gaveUp_;
            return false;
        }
        lock.wait();
    }
}

bool PulseOutput::openStream(Lock& lock, std::string& error) {
    pa_sample_spec sampleFormat{};
    // Float32 little-endian interleaved frames, matching what the mixer writes, so samples go to
    // the server unconverted.
    sampleFormat.format = PA_SAMPLE_FLOAT32LE;
    sampleFormat.rate = static_cast<std::uint32_t>(format_.rate);
    sampleFormat.channels = static_cast<std::uint8_t>(format_.channels);
    stream_ = pa_.stream_new(context_, "Music", &sampleFormat, nullptr);
    if (!stream_) {
        error = pa_.strerror(pa_.context_errno(context_));
        return false;
    }
    pa_.stream_set_state_callback(stream_, &PulseOutput::onStreamState, this);
    pa_.stream_set_write_callback(stream_, &PulseOutput::onWritable, this);
    pa_buffer_attr attr{};
    // Each -1 leaves that value to the server. With the defaults at 44100 Hz stereo, the target is
    // 141120 bytes and a request comes when 70560 bytes are free.
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytesFor(format_, buffering_.targetMs);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = bytesFor(format_, buffering_.requestMs);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // The two timing flags let stream_get_latency answer from interpolated timing, and
    // ADJUST_LATENCY asks the server to fit its latency to tlength.
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    if (pa_.stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        error = pa_.strerror(pa_.context_errno(context_));
        return false;
    }
    for (;;) {
        const pa_stream_state_t state = pa_.stream_get_state(stream_);
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state)) {
            error = pa_.strerror(pa_.context_errno(context_));
            return false;
        }
        if (gaveUp_) {
            error = gaveUp_;
            return false;
        }
        lock.wait();
    }
    const pa_buffer_attr* granted = pa_.stream_get_buffer_attr(stream_);
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(format_.channels);
    // Room for a whole granted target buffer in samples: 141120 bytes / 8 bytes per frame = 17640
    // frames, 35280 floats.
    gathered_.reserve((granted ? granted->tlength : attr.tlength) / frameBytes * format_.channels);
    return true;
}

// --- callbacks, on the connection thread with the lock held ------------------------------

void PulseOutput::onContextState(pa_context* context, void* self) {
    // A failing context marks the output broken only once a stream exists. While connecting,
    // waitForContext reads the state itself after the signal.
    auto* out = static_cast<PulseOutput*>(self);
    if (out->stream_ && !PA_CONTEXT_IS_GOOD(out->pa_.context_get_state(context)))
        out->markBroken(out->pa_.strerror(out->pa_.context_errno(context)));
    out->pa_.threaded_mainloop_signal(out->loop_, 0);
}

void PulseOutput::onStreamState(pa_stream* stream, void* self) {
    auto* out = static_cast<PulseOutput*>(self);
    if (!PA_STREAM_IS_GOOD(out->pa_.stream_get_state(stream)))
        out->markBroken(out->pa_.strerror(out->pa_.context_errno(out->context_)));
    out->pa_.threaded_mainloop_signal(out->loop_, 0);
}

void PulseOutput::onWritable(pa_stream*, std::size_t, void* self) {
    auto* out = static_cast<PulseOutput*>(self);
    // Only a waiting writer needs the wake-up; the others find the room when they look.
    if (out->waiting_)
        out->pa_.threaded_mainloop_signal(out->loop_, 0);
}

// A confirmation that arrives after resume() has cleared paused_ leaves pauseConfirmed_ false, so
// a stale cork reply reports nothing.
void PulseOutput::onCorked(pa_stream*, int success, void* self) {
    auto* out = static_cast<PulseOutput*>(self);
    out->pauseConfirmed_ = success && out->paused_;
}

void PulseOutput::onTimeLimit(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* out = static_cast<PulseOutput*>(self);
    // A stop request that came first keeps its own reason.
    if (!out->gaveUp_)
        out->gaveUp_ = "the sound server did not answer in time";
    out->pa_.threaded_mainloop_signal(out->loop_, 0);
}

void PulseOutput::drop(pa_operation* operation) const {
    // Operations are released at once: their results arrive only through the callback passed with
    // them (onCorked), or not at all.
    if (operation)
        pa_.operation_unref(operation);
}

// --- writing ---------------------------------------------------------------------------

std::int64_t PulseOutput::writableFrames() const {
    const std::size_t bytes = pa_.stream_writable_size(stream_);
    // The library's error value counts as no room at all.
    if (bytes == static_cast<std::size_t>(-1))
        return 0;
    return static_cast<std::int64_t>(bytes / (sizeof(float) * format_.channels));
}

std::int64_t PulseOutput::gatheredFrames() const {
    return static_cast<std::int64_t>(gathered_.size()) / format_.channels;
}

bool PulseOutput::write(const float* samples, std::int64_t frames) {
    Lock lock(*this);
    while (frames > 0) {
        if (interrupted_)
            return false;
        // Once broken, the whole call is accounted at once. The frames count as written and, with
        // anything gathered, as sent; then the writer sleeps only as long as a listener's pace
        // needs.
        if (broken_) {
            written_ += frames;
            sent_ += gatheredFrames() + frames;
            gathered_.clear();
            paceWithoutServer(lock);
            return !interrupted_;
        }
        // The blocks are gathered until they fill the room the server asked for, and go in
        // one message: each message wakes the server and the connection's thread.
        const std::int64_t room = writableFrames() - gatheredFrames();
        if (room <= 0) {
            if (!gathered_.empty()) {
                sendGathered();
                continue;
            }
            // onWritable signals only while this is set, so writers that are not waiting cause no
            // wake-ups.
            waiting_ = true;
            lock.wait();
            waiting_ = false;
            continue;
        }
        const std::int64_t n = std::min(room, frames);
        gathered_.insert(gathered_.end(), samples, samples + n * format_.channels);
        written_ += n;
        samples += n * format_.channels;
        frames -= n;
        // The room is filled exactly, so the gathered frames are sent now rather than on the next
        // call.
        if (n == room)
            sendGathered();
    }
    return !interrupted_;
}

void PulseOutput::sendGathered() {
    const std::int64_t frames = gatheredFrames();
    if (pa_.stream_write(stream_, gathered_.data(), gathered_.size() * sizeof(float), nullptr, 0,
                         PA_SEEK_RELATIVE) < 0) {
        markBroken(pa_.strerror(pa_.context_errno(context_)));
    }
    // Counted as sent even when the write failed, so the silent pacing after markBroken starts
    // from them.
    sent_ += frames;
    gathered_.clear();
}

void PulseOutput::markBroken(const std::string& why) {
    if (broken_)
        return;
    // Playback goes on in silence at the same pace, so positions and track ends still
    // come as the listener would expect.
    Trace("audio", "sound server lost: " + why);
    // Called before broken_ is set, so playedFloor_ takes the server's last timing and the silent
    // clock starts from what was heard.
    playedLocked();
    broken_ = true;
    brokenMicros_ = steadyMicros();
}

void PulseOutput::paceWithoutServer(Lock& lock) {
    // Keep no more than the usual buffer ahead of what counts as played.
    const std::int64_t buffer = std::int64_t{format_.rate} * buffering_.targetMs / 1000;
    const std::int64_t excess = sent_ - playedLocked() - buffer;
    if (excess <= 0)
        return;
    // The connection lock is released for the sleep, so position queries and controls on other
    // threads are not held up.
    lock.unlock();
    {
        std::unique_lock pacing(pacingMutex_);
        // Notifications from pause, resume or discard do not end this sleep early, since the
        // predicate stays false; only interrupt() does.
        pacing_.wait_for(pacing, std::chrono::microseconds(excess * kMicros / format_.rate),
                         [&] { return interrupted_.load(); });
    }
    lock.lock();
}

void PulseOutput::waitUntilPlayed(std::int64_t frame) {
    Lock lock(*this);
    // While paused, playedFrames() stands still, so there is nothing to wait for.
    if (interrupted_ || paused_)
        return;
    // frame > sent_ means part of the end has not reached the server yet.
    if (!broken_ && frame > sent_ && !gathered_.empty()) {
        // The end is among the gathered frames: send them as they are, and start the
        // stream should they be fewer than the server waits for before it plays.
        sendGathered();
        if (!broken_)
            drop(pa_.stream_trigger(stream_, nullptr, nullptr));
    }
    const std::int64_t left = frame - playedLocked();
    if (left <= 0)
        return;
    lock.unlock();
    std::unique_lock pacing(pacingMutex_);
    // A pause, a resume or a discard wakes it early; the mixer then looks again.
    pacing_.wait_for(pacing, std::chrono::microseconds(left * kMicros / format_.rate + 1000));
}

// --- positions -------------------------------------------------------------------------

std::int64_t PulseOutput::playedLocked() const {
    // Without a server, played time runs on the steady clock from playedFloor_ and never passes
    // sent_. Example: floor 1000, 0.5 s later at 44100 Hz gives 23050, or sent_ if that is less.
    if (broken_) {
        const std::int64_t since = steadyMicros() - brokenMicros_;
        return std::min(sent_, playedFloor_ + since * format_.rate / kMicros);
    }
    // What the server still holds, and the sink's own delay, are not heard yet. The
    // library interpolates between the server's timing reports.
    pa_usec_t latency = 0;
    int negative = 0;
    // When the call fails, for instance before any timing report, the last floor stands.
    if (pa_.stream_get_latency(stream_, &latency, &negative) == 0) {
        const auto delay =
            negative ? 0 : static_cast<std::int64_t>(latency) * format_.rate / kMicros;
        // Example: 88200 frames sent with 400000 µs of latency at 44100 Hz gives a delay of 17640,
        // so 70560 frames count as played. The max keeps the value from ever going back.
        playedFloor_ = std::max(playedFloor_, std::min(sent_, sent_ - delay));
    }
    return playedFloor_;
}

std::int64_t PulseOutput::playedFrames() const {
    // The lock covers the library call and playedFloor_, which the writer also updates.
    Lock lock(*this);
    return playedLocked();
}

std::int64_t PulseOutput::writtenFrames() const {
    Lock lock(*this);
    return written_;
}

bool PulseOutput::writerWaiting() const {
    Lock lock(*this);
    return waiting_;
}

// --- control ---------------------------------------------------------------------------

void PulseOutput::interrupt() {
    // Set before the lock, so a writer sleeping in paceWithoutServer sees it under the pacing
    // mutex alone. The signal wakes a writer waiting for room, and wakePacing wakes one sleeping
    // on the pacing clock.
    interrupted_ = true;
    {
        Lock lock(*this);
        pa_.threaded_mainloop_signal(loop_, 0);
    }
    wakePacing();
}

void PulseOutput::wakePacing() {
    // pause, resume and discard call this with the connection lock held, while the sleepers
    // release that lock before taking this mutex, so the two locks are never waited for in
    // opposite orders.
    std::lock_guard pacing(pacingMutex_);
    pacing_.notify_all();
}

void PulseOutput::pause() {
    Lock lock(*this);
    // A repeated pause does nothing. Without a server only the flags change; with one, the cork's
    // reply goes to onCorked.
    if (paused_)
        return;
    paused_ = true;
    pauseConfirmed_ = false;
    if (!broken_)
        drop(pa_.stream_cork(stream_, 1, &PulseOutput::onCorked, this));
    wakePacing();
}

void PulseOutput::resume() {
    Lock lock(*this);
    if (!paused_)
        return;
    paused_ = false;
    pauseConfirmed_ = false;
    if (!broken_)
        drop(pa_.stream_cork(stream_, 0, &PulseOutput::onCorked, this));
    wakePacing();
}

void PulseOutput::discard() {
    Lock lock(*this);
    // Gathered frames are dropped but counted as sent. Setting the floor to sent_ then counts
    // everything dropped as played: with 17640 frames unheard of 88200 sent, playedFrames()
    // becomes 88200 at once.
    sent_ += gatheredFrames();
    gathered_.clear();
    // Brings the floor and the server's timing up to date before the floor is overwritten.
    playedLocked();
    playedFloor_ = sent_;
    if (broken_)
        brokenMicros_ = steadyMicros();  // time goes on from here, with nothing left to play
    else
        drop(pa_.stream_flush(stream_, nullptr, nullptr));
    wakePacing();
}

bool PulseOutput::pauseConfirmed() const {
    Lock lock(*this);
    return pauseConfirmed_;
}

}  // namespace velmo
