#include "core/audio/NullOutput.h"

#include <algorithm>

#include "core/audio/Mixer.h"
#include "core/audio/RecentOutput.h"
#include "core/audio/Spectrum.h"

namespace velmo {

// The spectrum is read at the frame heard, which lags what was rendered by the buffer and
// the block being written: the stream's ring of recent sound must reach that far back.
static_assert(RecentOutput::kFrames >=
              NullOutput::kSilentPlayerBufferFrames + Mixer::kBlockFrames + kSpectrumSize);

namespace {
constexpr std::int64_t kMicros = 1'000'000;
// What a long buffer keeps when the writer sleeps: enough that a writer woken late (a
// busy machine) still finds sound queued, so the position never stalls.
constexpr std::int64_t kKeptMillis = 150;
// How long a paused writer sleeps before it looks again (a resume wakes it sooner).
constexpr std::int64_t kPausedSleepMicros = 3600 * kMicros;
}  // namespace

NullOutput::NullOutput(OutputFormat format, std::shared_ptr<AudioClock> clock, int bufferFrames,
                       Controls controls)
    : format_(format),
      clock_(std::move(clock)),
      capacity_(std::max(1, bufferFrames)),
      controls_(controls),
      refillFrames_(refillFramesFor(capacity_, format.rate)),
      lastMicros_(clock_->nowMicros()) {}

// Like a sound card's periods: the writer sleeps until a good part of the buffer is free,
// so that one wake-up takes several blocks rather than one. A short buffer keeps a quarter
// of itself; a long one only what covers a late wake-up, since every wake-up costs more
// than the rendering it does.
std::int64_t NullOutput::refillFramesFor(std::int64_t capacity, int rate) {
    const std::int64_t kept = std::min(capacity / 4, rate * kKeptMillis / 1000);
    return capacity - kept;
}

std::unique_ptr<NullOutput> NullOutput::forSilentPlayer(OutputFormat format) {
    return std::make_unique<NullOutput>(format, std::make_shared<SteadyAudioClock>(),
                                        kSilentPlayerBufferFrames, Controls::Followed);
}

void NullOutput::consumeElapsed() const {
    const std::int64_t now = clock_->nowMicros();
    if (paused_) {
        lastMicros_ = now;  // a paused device plays nothing and saves up no time
        return;
    }
    credit_ += (now - lastMicros_) * format_.rate;
    lastMicros_ = now;
    const std::int64_t take = std::min(credit_ / kMicros, queued_);
    queued_ -= take;
    played_ += take;
    credit_ -= take * kMicros;
    if (queued_ == 0)
        credit_ = 0;  // an idle device does not save up time
}

bool NullOutput::write(const float* samples, std::int64_t frames) {
    std::unique_lock lock(mutex_);
    while (frames > 0) {
        if (interrupted_)
            return false;
        consumeElapsed();
        const std::int64_t space = capacity_ - queued_;
        if (space > 0) {
            const std::int64_t n = std::min(space, frames);
            queued_ += n;
            written_ += n;
            const auto room =
                captureLimit_ * format_.channels - static_cast<std::int64_t>(capture_.size());
            if (room > 0)
                capture_.insert(capture_.end(), samples,
                                samples + std::min(room, n * format_.channels));
            samples += n * format_.channels;
            frames -= n;
            continue;
        }
        sleepUntilConsumed(lock, std::max(std::min(frames, capacity_), refillFrames_));
    }
    return !interrupted_;
}

void NullOutput::sleepUntilConsumed(std::unique_lock<std::mutex>& lock, std::int64_t frames) {
    std::int64_t wakeAt = lastMicros_ + kPausedSleepMicros;
    if (!paused_) {
        const std::int64_t owed = frames * kMicros - credit_;
        wakeAt = lastMicros_ + (owed + format_.rate - 1) / format_.rate;
    }
    const std::uint64_t wakes = clock_->wakes();
    waiting_ = true;
    lock.unlock();
    clock_->sleepUntil(wakeAt, wakes);
    lock.lock();
    waiting_ = false;
}

void NullOutput::waitUntilPlayed(std::int64_t frame) {
    std::unique_lock lock(mutex_);
    if (interrupted_)
        return;
    consumeElapsed();
    if (played_ < frame && frame <= written_)
        sleepUntilConsumed(lock, frame - played_);
}

void NullOutput::pause() {
    if (controls_ == Controls::Ignored)
        return;
    std::lock_guard lock(mutex_);
    consumeElapsed();
    paused_ = true;
}

void NullOutput::resume() {
    if (controls_ == Controls::Ignored)
        return;
    {
        std::lock_guard lock(mutex_);
        if (!paused_)
            return;
        consumeElapsed();
        paused_ = false;
        waiting_ = false;  // the writer has work now: not settled until it sleeps again
    }
    clock_->wake();
}

void NullOutput::discard() {
    if (controls_ == Controls::Ignored)
        return;
    {
        std::lock_guard lock(mutex_);
        consumeElapsed();
        played_ += queued_;
        queued_ = 0;
        credit_ = 0;
        waiting_ = false;
    }
    clock_->wake();
}

std::int64_t NullOutput::playedFrames() const {
    std::lock_guard lock(mutex_);
    consumeElapsed();
    return played_;
}

std::int64_t NullOutput::writtenFrames() const {
    std::lock_guard lock(mutex_);
    return written_;
}

void NullOutput::interrupt() {
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    clock_->wake();
}

bool NullOutput::writerWaiting() const {
    std::lock_guard lock(mutex_);
    return waiting_ && clock_->sleeperWaiting();
}

void NullOutput::startCapture(std::int64_t maxFrames) {
    std::lock_guard lock(mutex_);
    capture_.clear();
    capture_.reserve(static_cast<std::size_t>(maxFrames * format_.channels));
    captureLimit_ = maxFrames;
}

std::vector<float> NullOutput::captured() const {
    std::lock_guard lock(mutex_);
    return capture_;
}

}  // namespace velmo
