#include "core/audio/LayerStream.h"

#include <array>
#include <cmath>
#include <utility>

#include "core/audio/NetSource.h"
#include "core/audio/SampleLoops.h"

namespace velmo {

namespace {

NetDownload* downloadOf(Decoder& decoder) {
    auto* net = dynamic_cast<NetSource*>(&decoder.source());
    return net ? &net->download() : nullptr;
}

}  // namespace

LayerStream::LayerStream(std::unique_ptr<Decoder> decoder, int outputRate)
    : info_(decoder->info()),
      announcedSize_(decoder->source().announcedSize()),
      outputRate_(outputRate),
      download_(downloadOf(*decoder)),
      decoder_(std::move(decoder)),
      equalizer_(outputRate) {}

LayerStream::~LayerStream() = default;

LayerStream::Run LayerStream::run() const {
    std::lock_guard lock(mutex_);
    return run_;
}

void LayerStream::play(bool restart) {
    std::lock_guard lock(mutex_);
    if (freed_)
        return;
    recent_.prepare();
    if (restart || run_ == Run::Ended)
        seekLocked(0);
    run_ = Run::Playing;
}

void LayerStream::pause() {
    std::lock_guard lock(mutex_);
    if (run_ == Run::Playing)
        run_ = Run::Paused;
}

void LayerStream::stop() {
    std::lock_guard lock(mutex_);
    if (run_ != Run::Ended)
        run_ = Run::Stopped;
}

std::int64_t LayerStream::heardFrame(std::int64_t playedDeviceFrames) const {
    std::lock_guard lock(mutex_);
    return timeline_.heard(playedDeviceFrames).streamFrame;
}

bool LayerStream::seek(double seconds) {
    std::lock_guard lock(mutex_);
    return !freed_ && seekLocked(seconds);
}

bool LayerStream::seekLocked(double seconds) {
    if (!decoder_->seek(seconds))
        return false;
    equalizer_.reset();
    streamFrame_ = std::llround(seconds * outputRate_);
    timeline_.reset(streamFrame_, renderIndex_);
    recent_.clear();
    endDeviceFrame_ = -1;
    if (run_ == Run::Ended)
        run_ = Run::Stopped;
    return true;
}

int LayerStream::addBand() {
    std::lock_guard lock(mutex_);
    return equalizer_.addBand();
}

bool LayerStream::setBand(int index, const EqualizerBand& band) {
    std::lock_guard lock(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) >= equalizer_.bandCount())
        return false;
    equalizer_.setBand(index, band);
    return true;
}

bool LayerStream::band(int index, EqualizerBand& out) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) >= equalizer_.bandCount())
        return false;
    out = equalizer_.band(index);
    return true;
}

void LayerStream::setVolume(float volume) {
    volume_ = volume;
}

void LayerStream::spectrum(std::int64_t playedDeviceFrames,
                           std::span<float, kSpectrumBins> bins) const {
    std::array<float, kSpectrumSize> mono;
    {
        std::lock_guard lock(mutex_);
        recent_.mono(timeline_.heard(playedDeviceFrames).renderIndex, mono);
    }
    ComputeSpectrum(mono, bins);
}

void LayerStream::pcm16(std::int64_t playedDeviceFrames, std::span<std::int16_t> out) const {
    std::lock_guard lock(mutex_);
    recent_.pcm16(timeline_.heard(playedDeviceFrames).renderIndex, out);
}

void LayerStream::addEndCallback(std::function<void()> callback) {
    std::lock_guard lock(callbackMutex_);
    endCallbacks_.push_back(std::move(callback));
}

void LayerStream::noteEffectHandle(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    effectHandles_.push_back(handle);
}

std::vector<std::uint32_t> LayerStream::takeEffectHandles() {
    std::lock_guard lock(mutex_);
    return std::exchange(effectHandles_, {});
}

std::int64_t LayerStream::render(float* out, std::int64_t frames, std::int64_t deviceFrame) {
    std::lock_guard lock(mutex_);
    if (run_ != Run::Playing || freed_)
        return 0;
    const std::int64_t n = decoder_->read(out, frames);
    if (n > 0) {
        equalizer_.process(out, static_cast<std::size_t>(n));
        applyVolume(out, n);
        timeline_.note(deviceFrame, n, streamFrame_, renderIndex_);
        recent_.push(out, n, renderIndex_);
        streamFrame_ += n;
        renderIndex_ += n;
    }
    if (n < frames && decoder_->ended() && endDeviceFrame_ < 0)
        endDeviceFrame_ = deviceFrame + n;
    return n;
}

void LayerStream::applyVolume(float* samples, std::int64_t frames) {
    const float target = volume_;
    if (target == appliedVolume_) {
        if (target != 1.0f)
            ScaleSamples(samples, static_cast<std::size_t>(frames * 2), target);
        return;
    }
    // Glide to a new volume over the block instead of jumping, which would click.
    const float step = (target - appliedVolume_) / static_cast<float>(frames);
    for (std::int64_t i = 0; i < frames; ++i) {
        const float v = appliedVolume_ + step * static_cast<float>(i + 1);
        samples[2 * i] *= v;
        samples[2 * i + 1] *= v;
    }
    appliedVolume_ = target;
}

bool LayerStream::reachedEnd(std::int64_t playedDeviceFrames) {
    std::lock_guard lock(mutex_);
    if (run_ != Run::Playing || endDeviceFrame_ < 0 || playedDeviceFrames < endDeviceFrame_)
        return false;
    run_ = Run::Ended;
    return true;
}

std::int64_t LayerStream::renderedEnd() const {
    std::lock_guard lock(mutex_);
    return run_ == Run::Playing ? endDeviceFrame_ : -1;
}

void LayerStream::runEndCallbacks() {
    std::lock_guard calls(callbackMutex_);
    {
        std::lock_guard lock(mutex_);
        if (freed_)
            return;
    }
    for (auto& callback : endCallbacks_)
        callback();
}

void LayerStream::shutdown(std::thread::id mixerThread) {
    // A decoder waiting for download bytes holds the stream lock: release it first.
    if (download_)
        download_->abort();
    {
        std::lock_guard lock(mutex_);
        freed_ = true;
        run_ = Run::Stopped;
    }
    if (std::this_thread::get_id() != mixerThread) {
        // Waits for end callbacks running now; later ones see that the stream is freed.
        std::lock_guard waitForCallbacks(callbackMutex_);
    }
    if (download_)
        download_->join();
}

}  // namespace velmo
