#include "core/audio/NullOutput.h"

#include <algorithm>

namespace velmo {

namespace {
constexpr std::int64_t kMicros = 1'000'000;
}

NullOutput::NullOutput(OutputFormat format, std::shared_ptr<AudioClock> clock, int bufferFrames)
    : format_(format),
      clock_(std::move(clock)),
      capacity_(std::max(1, bufferFrames)),
      lastMicros_(clock_->nowMicros()) {}

void NullOutput::consumeElapsed() const {
    const std::int64_t now = clock_->nowMicros();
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
        // Like a sound card's periods: wait until three quarters of the buffer are free,
        // so that one wake-up takes several blocks rather than one.
        const std::int64_t wanted = std::max(std::min(frames, capacity_), capacity_ * 3 / 4);
        const std::int64_t owed = wanted * kMicros - credit_;
        const std::int64_t wakeAt = lastMicros_ + (owed + format_.rate - 1) / format_.rate;
        waiting_ = true;
        lock.unlock();
        clock_->sleepUntil(wakeAt);
        lock.lock();
        waiting_ = false;
    }
    return !interrupted_;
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
