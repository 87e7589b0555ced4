#include "core/audio/Mixer.h"

#include <algorithm>

#include "core/audio/SampleLoops.h"

namespace velmo {

Mixer::Mixer(std::unique_ptr<OutputDevice> device, OutputFormat format)
    : device_(std::move(device)),
      format_(format),
      mix_(static_cast<std::size_t>(kBlockFrames * format.channels)),
      part_(static_cast<std::size_t>(kBlockFrames * format.channels)) {
    snapshot_.reserve(16);
    started_.reserve(4);
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

Mixer::~Mixer() {
    thread_.request_stop();
    device_->interrupt();
    {
        std::lock_guard lock(mutex_);
        wake_.notify_all();
    }
    thread_.join();
}

void Mixer::add(std::shared_ptr<LayerStream> stream) {
    std::lock_guard lock(mutex_);
    if (std::find(streams_.begin(), streams_.end(), stream) == streams_.end())
        streams_.push_back(std::move(stream));
}

void Mixer::remove(const LayerStream* stream) {
    std::lock_guard lock(mutex_);
    std::erase_if(streams_, [&](const auto& s) { return s.get() == stream; });
}

void Mixer::wake() {
    std::lock_guard lock(mutex_);
    // Marked busy before the thread wakes, so that settled() cannot see a stale idle. A
    // thread inside the device (writing, or waiting for an end to be heard) is the device's
    // to wake; marking it busy there would hide that it went back to sleep.
    if (activity_ == Activity::Idle && outputRunning_ && anyPlayingLocked())
        activity_ = Activity::Running;
    wake_.notify_all();
}

// The device is told under the mixer's lock, so that two controlling threads cannot leave
// it paused while a stream plays. The device never waits for the mixer's lock.
void Mixer::setOutputRunning(bool running) {
    {
        std::lock_guard lock(mutex_);
        outputRunning_ = running;
        if (running)
            device_->resume();
        else
            device_->pause();
    }
    wake();
}

void Mixer::streamPaused() {
    std::lock_guard lock(mutex_);
    if (!anyPlayingLocked())
        device_->pause();
}

void Mixer::streamStarted() {
    {
        std::lock_guard lock(mutex_);
        if (outputRunning_)
            device_->resume();
    }
    wake();
}

void Mixer::streamDiscarded(const LayerStream* stream) {
    std::lock_guard lock(mutex_);
    if (!anyOtherPlayingLocked(stream))
        device_->discard();
}

bool Mixer::outputRunning() const {
    std::lock_guard lock(mutex_);
    return outputRunning_;
}

bool Mixer::settled() const {
    const Activity a = activity_;
    return a == Activity::Idle || (a == Activity::Writing && device_->writerWaiting());
}

bool Mixer::anyPlayingLocked() const {
    return std::any_of(streams_.begin(), streams_.end(),
                       [](const auto& s) { return s->run() == LayerStream::Run::Playing; });
}

bool Mixer::anyOtherPlayingLocked(const LayerStream* stream) const {
    return std::any_of(streams_.begin(), streams_.end(), [&](const auto& s) {
        return s.get() != stream && s->run() == LayerStream::Run::Playing;
    });
}

void Mixer::run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(mutex_);
            if (!(outputRunning_ && anyPlayingLocked())) {
                activity_ = Activity::Idle;
                // A wake marks the thread busy; when what woke it was undone before it ran
                // (a play paused at once), it sleeps on and must say so again.
                wake_.wait(lock, stop, [&] {
                    const bool work = outputRunning_ && anyPlayingLocked();
                    if (!work)
                        activity_ = Activity::Idle;
                    return work;
                });
                if (stop.stop_requested())
                    break;
            }
            activity_ = Activity::Running;
            snapshot_.assign(streams_.begin(), streams_.end());
        }
        mixBlock(device_->writtenFrames());
        for (const auto& stream : snapshot_)
            stream->runNearEndCallback();
        activity_ = Activity::Writing;
        const bool written = device_->write(mix_.data(), kBlockFrames);
        activity_ = Activity::Running;
        if (!written)
            break;
        reportEnds();
        // Once everything playing is rendered to its end, silence need not be written
        // to learn when the end is heard: a device that can tell says when.
        if (const std::int64_t end = endLeftToHear(); end >= 0) {
            activity_ = Activity::Writing;
            device_->waitUntilPlayed(end);
            activity_ = Activity::Running;
            reportEnds();
        }
        snapshot_.clear();
    }
    activity_ = Activity::Idle;
}

void Mixer::reportEnds() {
    const std::int64_t played = device_->playedFrames();
    for (const auto& stream : snapshot_)
        if (stream->reachedEnd(played))
            stream->runEndCallbacks();
}

std::int64_t Mixer::endLeftToHear() const {
    std::int64_t earliest = -1;
    for (const auto& stream : snapshot_) {
        if (stream->run() != LayerStream::Run::Playing)
            continue;
        const std::int64_t end = stream->renderedEnd();
        if (end < 0)
            return -1;  // this one still has sound to render
        earliest = earliest < 0 ? end : std::min(earliest, end);
    }
    return earliest;
}

std::int64_t Mixer::renderChain(LayerStream& stream, float* target, std::int64_t deviceFrame) {
    std::int64_t n = stream.render(target, kBlockFrames, deviceFrame);
    // A stream that ends inside the block hands the rest of it to its successor, which
    // starts on the very next frame.
    LayerStream* current = &stream;
    while (n < kBlockFrames) {
        std::shared_ptr<LayerStream> next = current->startSuccessor();
        if (!next)
            break;
        n += next->render(target + n * format_.channels, kBlockFrames - n, deviceFrame + n);
        current = next.get();
        started_.push_back(std::move(next));
    }
    return n;
}

void Mixer::mixBlock(std::int64_t deviceFrame) {
    const auto samples = static_cast<std::size_t>(kBlockFrames * format_.channels);
    // The first stream renders straight into the mix (most of the time it is the only
    // one); the others are added to it.
    std::size_t filled = 0;
    started_.clear();
    for (const auto& stream : snapshot_) {
        const bool first = filled == 0;
        float* target = first ? mix_.data() : part_.data();
        const auto n =
            static_cast<std::size_t>(renderChain(*stream, target, deviceFrame) * format_.channels);
        if (first) {
            filled = n;
            continue;
        }
        AddSamples(mix_.data(), part_.data(), std::min(n, filled));
        if (n > filled) {
            std::copy(part_.begin() + static_cast<std::ptrdiff_t>(filled),
                      part_.begin() + static_cast<std::ptrdiff_t>(n),
                      mix_.begin() + static_cast<std::ptrdiff_t>(filled));
            filled = n;
        }
    }
    std::fill(mix_.begin() + static_cast<std::ptrdiff_t>(filled),
              mix_.begin() + static_cast<std::ptrdiff_t>(samples), 0.0f);
    if (!started_.empty()) {
        // Successors play on from the next block as streams of their own.
        {
            std::lock_guard lock(mutex_);
            for (const auto& next : started_)
                if (std::find(streams_.begin(), streams_.end(), next) == streams_.end())
                    streams_.push_back(next);
        }
        snapshot_.insert(snapshot_.end(), started_.begin(), started_.end());
    }
    // A boosted equalizer can go past full scale; the device would wrap or clip anyway.
    ClampSamples(mix_.data(), filled);
}

}  // namespace velmo
