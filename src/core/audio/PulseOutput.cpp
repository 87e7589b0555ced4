#include "core/audio/PulseOutput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/base/Trace.h"

namespace velmo {

namespace {

// The server's buffer and how much room it waits for before asking for more. A tenth of
// a second is what a pause or a seek may lag behind the button: what the server holds
// still plays out after it, so a larger buffer would be heard as a sluggish pause.
constexpr int kTargetLatencyMs = 100;
constexpr int kRequestMs = 25;
// The mixer's blocks are gathered and sent in pieces of this size: each message to the
// server wakes the connection's thread. Kept small beside the buffer, for the same reason.
constexpr std::int64_t kPeriodFrames = 1024;

std::int64_t steadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::uint32_t bytesFor(const OutputFormat& f, int ms) {
    return static_cast<std::uint32_t>(f.rate * ms / 1000 * f.channels * sizeof(float));
}

}  // namespace

std::unique_ptr<PulseOutput> PulseOutput::connect(const OutputFormat& format, std::string& error) {
    pa_sample_spec sampleFormat{};
    sampleFormat.format = PA_SAMPLE_FLOAT32LE;
    sampleFormat.rate = static_cast<std::uint32_t>(format.rate);
    sampleFormat.channels = static_cast<std::uint8_t>(format.channels);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytesFor(format, kTargetLatencyMs);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = bytesFor(format, kRequestMs);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    int code = 0;
    pa_simple* connection = pa_simple_new(nullptr, "Velmo", PA_STREAM_PLAYBACK, nullptr, "Music",
                                          &sampleFormat, nullptr, &attr, &code);
    if (!connection) {
        error = pa_strerror(code);
        return nullptr;
    }
    return std::unique_ptr<PulseOutput>(new PulseOutput(connection, format));
}

PulseOutput::PulseOutput(pa_simple* connection, const OutputFormat& format)
    : connection_(connection), format_(format), noteMicros_(steadyMicros()) {
    gathered_.reserve(static_cast<std::size_t>(kPeriodFrames * format.channels));
}

PulseOutput::~PulseOutput() {
    pa_simple_free(connection_);
}

bool PulseOutput::write(const float* samples, std::int64_t frames) {
    while (frames > 0) {
        if (interrupted_)
            return false;
        const auto room =
            kPeriodFrames - static_cast<std::int64_t>(gathered_.size()) / format_.channels;
        const std::int64_t n = std::min(frames, room);
        gathered_.insert(gathered_.end(), samples, samples + n * format_.channels);
        {
            std::lock_guard lock(mutex_);
            written_ += n;
        }
        samples += n * format_.channels;
        frames -= n;
        if (n == room)
            sendGathered();
    }
    return !interrupted_;
}

void PulseOutput::sendGathered() {
    const auto frames = static_cast<std::int64_t>(gathered_.size()) / format_.channels;
    int code = 0;
    if (!broken_ && pa_simple_write(connection_, gathered_.data(), gathered_.size() * sizeof(float),
                                    &code) < 0) {
        // The server went away. Playback goes on in silence at the same pace, so
        // positions and track ends still come as the listener would expect.
        Trace("audio", std::string("sound server lost: ") + pa_strerror(code));
        broken_ = true;
    }
    gathered_.clear();
    if (broken_)
        waitAsIfPlayed(frames);
    {
        std::lock_guard lock(mutex_);
        sent_ += frames;
    }
    if (!broken_)
        notePlayed();
}

void PulseOutput::waitAsIfPlayed(std::int64_t frames) {
    // Keep no more than the usual buffer ahead of what counts as played.
    const std::int64_t buffer = std::int64_t{format_.rate} * kTargetLatencyMs / 1000;
    std::unique_lock lock(mutex_);
    const std::int64_t excess = sent_ + frames - playedFrames(lock) - buffer;
    if (excess > 0)
        wakeup_.wait_for(lock, std::chrono::microseconds(excess * 1'000'000 / format_.rate),
                         [&] { return interrupted_.load(); });
}

void PulseOutput::notePlayed() {
    int code = 0;
    const pa_usec_t latency = pa_simple_get_latency(connection_, &code);
    if (latency == static_cast<pa_usec_t>(-1))
        return;
    std::lock_guard lock(mutex_);
    const auto latencyFrames = static_cast<std::int64_t>(latency * format_.rate / 1'000'000);
    playedAtNote_ = std::max<std::int64_t>(playedAtNote_, sent_ - latencyFrames);
    noteMicros_ = steadyMicros();
}

std::int64_t PulseOutput::playedFrames() const {
    std::unique_lock lock(mutex_);
    return playedFrames(lock);
}

std::int64_t PulseOutput::playedFrames(std::unique_lock<std::mutex>&) const {
    // Between writes the server keeps playing: move on with the clock, never past what
    // was sent.
    const std::int64_t since = steadyMicros() - noteMicros_;
    return std::min(sent_, playedAtNote_ + since * format_.rate / 1'000'000);
}

std::int64_t PulseOutput::writtenFrames() const {
    std::lock_guard lock(mutex_);
    return written_;
}

void PulseOutput::interrupt() {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    wakeup_.notify_all();
}

}  // namespace velmo
