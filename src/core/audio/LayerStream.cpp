/*
 * Runs one stream of the audio layer, with its state guarded by a single mutex. Control calls from
 * any thread change its run state, range, position and effects. The mixer thread renders it block
 * by block and drives its successor and its near-end and end handling. render reads the decoder,
 * filters and scales the samples, and records them in the heard timeline and the recent output. It
 * also marks the device frame where the sound ends, and the end is reported only once the device
 * has played that frame. Callbacks run outside mutex_ but under callbackMutex_, which shutdown
 * waits on.
 */
#include "core/audio/LayerStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/audio/NetSource.h"
#include "core/audio/SampleLoops.h"

namespace velmo {

namespace {

// Only a NetSource input has a download; for any other source this gives null, so download_ stays
// null.
NetDownload* downloadOf(Decoder& decoder) {
    auto* net = dynamic_cast<NetSource*>(&decoder.source());
    return net ? &net->download() : nullptr;
}

}  // namespace

// info_, announcedSize_ and download_ are declared before decoder_, so they read `decoder` before
// the move leaves it empty.
LayerStream::LayerStream(std::unique_ptr<Decoder> decoder, int outputRate)
    : info_(decoder->info()),
      announcedSize_(decoder->source().announcedSize()),
      outputRate_(outputRate),
      download_(downloadOf(*decoder)),
      decoder_(std::move(decoder)),
      equalizer_(outputRate) {}

// Has no decoder until beginAfterLocked hands it the predecessor's. It starts where the
// predecessor's range ends; predecessor.rangeEnd() takes the predecessor's lock.
LayerStream::LayerStream(const LayerStream& predecessor, double endSeconds)
    : info_(predecessor.info_),
      announcedSize_(predecessor.announcedSize_),
      outputRate_(predecessor.outputRate_),
      download_(nullptr),
      equalizer_(predecessor.outputRate_),
      continuation_(true) {
    rangeStart_ = predecessor.rangeEnd();
    // An end at or before the start means the track's end. For example, a predecessor ending at 60
    // s with endSeconds 45 gives -1.
    rangeEnd_ = endSeconds >= 0 && endSeconds > rangeStart_ ? endSeconds : -1;
    rangeFrames_ = rangeEnd_ >= 0 ? framesOf(rangeEnd_) - framesOf(rangeStart_) : -1;
}

LayerStream::~LayerStream() = default;

std::int64_t LayerStream::framesOf(double seconds) const {
    return std::llround(seconds * outputRate_);
}

bool LayerStream::setRange(double startSeconds, double endSeconds) {
    std::lock_guard lock(mutex_);
    // Written as `!(x >= 0)` so that NaN is refused too.
    if (freed_ || !decoder_ || !(startSeconds >= 0))
        return false;
    // A start of 0 skips the seek and leaves the decoder where it stands.
    if (startSeconds > 0 && !decoder_->seek(startSeconds))
        return false;
    rangeStart_ = startSeconds;
    rangeEnd_ = endSeconds > startSeconds ? endSeconds : -1;
    // Counted from the track's start, so that a continuation starting at this range's
    // end frame finds the decoder exactly there.
    rangeFrames_ = rangeEnd_ >= 0 ? framesOf(rangeEnd_) - framesOf(rangeStart_) : -1;
    // The new range starts from silence: filter history is cleared, the volume starts at its
    // level, and the timeline says frame 0 until new blocks are heard.
    equalizer_.reset();
    appliedVolume_ = -1;
    streamFrame_ = 0;
    timeline_.reset(0, renderIndex_);
    endDeviceFrame_ = -1;
    armNearEndLocked();
    return true;
}

double LayerStream::rangeEnd() const {
    std::lock_guard lock(mutex_);
    return rangeEnd_;
}

double LayerStream::lengthSeconds() const {
    std::lock_guard lock(mutex_);
    if (rangeEnd_ >= 0)
        return rangeEnd_ - rangeStart_;
    if (info_.durationSeconds < 0)
        return -1;
    // For example, 200 s of track from a range start of 60 s gives 140 s; a start past the
    // duration gives 0.
    return std::max(info_.durationSeconds - rangeStart_, 0.0);
}

bool LayerStream::waitsForDecoder() const {
    std::lock_guard lock(mutex_);
    return !decoder_;
}

// Uses differences of rounded frame counts, the same way streamFrame_ is set, so that the end and
// the position agree to the frame.
std::int64_t LayerStream::endFrameLocked() const {
    if (rangeFrames_ >= 0)
        return rangeFrames_;
    if (info_.durationSeconds < 0)
        return -1;
    return framesOf(info_.durationSeconds) - framesOf(rangeStart_);
}

void LayerStream::armNearEndLocked() {
    // Only armed when a callback is set; nearEndDue_ is dropped so an old trigger does not fire.
    nearEndArmed_ = nearEndCallback_ != nullptr;
    nearEndDue_ = false;
}

LayerStream::Run LayerStream::run() const {
    std::lock_guard lock(mutex_);
    return run_;
}

void LayerStream::play(bool restart) {
    std::lock_guard lock(mutex_);
    // A continuation cannot play before it has its predecessor's decoder; a stream that
    // handed its decoder on still plays, to be heard to its end.
    if (freed_ || (!decoder_ && !handedOver_))
        return;
    recent_.prepare();
    // play() on an Ended stream seeks to 0; a seek out of Ended leaves Stopped, so playing then
    // resumes there.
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
    // Seek positions count from the range start, so the decoder goes to rangeStart_ + seconds.
    if (!decoder_ || !decoder_->seek(rangeStart_ + seconds))
        return false;
    equalizer_.reset();
    appliedVolume_ = -1;
    // For example, at 48000 Hz with a range from 10 s, a seek to 2.5 s gives 600000 − 480000 =
    // 120000.
    streamFrame_ = framesOf(rangeStart_ + seconds) - framesOf(rangeStart_);
    const std::int64_t end = endFrameLocked();
    // Re-armed only before the near-end point. For example, with an end of 480000 frames and 96000
    // near-end frames, only positions below 384000 re-arm it.
    if (nearEndCallback_ && (end < 0 || streamFrame_ < end - nearEndFrames_))
        armNearEndLocked();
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
    // volume_ and gain_ are atomics read by applyVolume on the mixer thread, so no lock is taken.
    volume_ = volume;
}

void LayerStream::setGain(float gain) {
    gain_ = gain;
}

void LayerStream::setSuccessor(std::shared_ptr<LayerStream> next) {
    // The successor's lock is released before this stream's is taken, so the two are never held
    // together here.
    if (next) {
        // Here rather than on the mixer thread at the joint.
        std::lock_guard nextLock(next->mutex_);
        next->recent_.prepare();
    }
    std::lock_guard lock(mutex_);
    successor_ = std::move(next);
}

void LayerStream::onNearEnd(double seconds, std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    // A negative lead clamps to 0, which fires on the last rendered frame.
    nearEndFrames_ = std::max<std::int64_t>(framesOf(seconds), 0);
    nearEndCallback_ = std::move(callback);
    armNearEndLocked();
}

void LayerStream::spectrum(std::int64_t playedDeviceFrames,
                           std::span<float, kSpectrumBins> bins) const {
    // The samples are copied under the lock; the spectrum is computed after it is released.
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
    bool heard = false;
    {
        // endCallbacks_ is changed only under callbackMutex_, so runEndCallbacks is never
        // iterating it during the push_back. The order is callbackMutex_ then mutex_, as
        // everywhere else.
        std::lock_guard calls(callbackMutex_);
        endCallbacks_.push_back(callback);
        std::lock_guard lock(mutex_);
        heard = run_ == Run::Ended && !freed_;
    }
    // A successor as short as a blink may have been heard to its end before anyone asked.
    if (heard)
        callback();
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
    if (run_ != Run::Playing || freed_ || !decoder_)
        return 0;
    std::int64_t wanted = frames;
    // For example, a range of 1000 frames with 700 rendered and a block of 1024 asks for only 300.
    if (rangeFrames_ >= 0)
        wanted = std::clamp<std::int64_t>(rangeFrames_ - streamFrame_, 0, frames);
    const std::int64_t n = wanted > 0 ? decoder_->read(out, wanted) : 0;
    if (n > 0) {
        equalizer_.process(out, static_cast<std::size_t>(n));
        applyVolume(out, n);
        // Noted before streamFrame_ and renderIndex_ advance, so the block records its first
        // frame.
        timeline_.note(deviceFrame, n, streamFrame_, renderIndex_);
        recent_.push(out, n, renderIndex_);
        streamFrame_ += n;
        renderIndex_ += n;
    }
    const bool rangeDone = rangeFrames_ >= 0 && streamFrame_ >= rangeFrames_;
    // A short read counts as the end only when the decoder says it has ended.
    const bool trackDone = n < wanted && decoder_->ended();
    // Set once only; for example, a block at device frame 4096 that gave 300 frames ends at 4396.
    if ((rangeDone || trackDone) && endDeviceFrame_ < 0)
        endDeviceFrame_ = deviceFrame + n;
    if (nearEndArmed_) {
        const std::int64_t end = endFrameLocked();
        // Reaching the end fires it even when the track's length is unknown. The callback itself
        // runs later, in runNearEndCallback, outside this lock.
        if (endDeviceFrame_ >= 0 || (end >= 0 && streamFrame_ >= end - nearEndFrames_)) {
            nearEndArmed_ = false;
            nearEndDue_ = true;
        }
    }
    return n;
}

std::shared_ptr<LayerStream> LayerStream::startSuccessor() {
    std::shared_ptr<LayerStream> next;
    {
        std::lock_guard lock(mutex_);
        if (!successor_ || run_ != Run::Playing || endDeviceFrame_ < 0)
            return nullptr;
        // Moved out, so a successor is started at most once.
        next = std::move(successor_);
    }
    // Nothing locks a successor and then its predecessor, so the two locks cannot cross.
    std::scoped_lock both(mutex_, next->mutex_);
    // successor_ is already dropped, so a successor that was freed, or a continuation with no
    // decoder to take, never starts.
    if (next->freed_ || (next->continuation_ && !decoder_))
        return nullptr;
    next->beginAfterLocked(*this);
    // beginAfterLocked returns early without a decoder, leaving run_ as it was; then nothing is
    // returned.
    return next->run_ == Run::Playing ? next : nullptr;
}

void LayerStream::beginAfterLocked(LayerStream& from) {
    if (continuation_ && !decoder_) {
        // The predecessor keeps playing with handedOver_ set, so play() still accepts it and its
        // tail is heard to the end.
        decoder_ = std::move(from.decoder_);
        from.handedOver_ = true;
        streamFrame_ = 0;
        timeline_.reset(0, renderIndex_);
    }
    if (!decoder_)
        return;
    // The sound goes on as if it were one stream: the filters ring on from where they
    // were and the volume starts where it stood, gliding to this stream's own.
    equalizer_.continueFrom(from.equalizer_);
    // applyVolume then glides from the predecessor's level to this stream's.
    appliedVolume_ = from.appliedVolume_;
    endDeviceFrame_ = -1;
    run_ = Run::Playing;
}

void LayerStream::runNearEndCallback() {
    std::function<void()> callback;
    {
        std::lock_guard lock(mutex_);
        if (!nearEndDue_ || freed_)
            return;
        // Consumed under the lock, so each arming fires once.
        nearEndDue_ = false;
        callback = nearEndCallback_;
    }
    // The freed check under callbackMutex_ pairs with shutdown's wait on it: once shutdown
    // returns, no callback starts.
    std::lock_guard calls(callbackMutex_);
    {
        std::lock_guard lock(mutex_);
        if (freed_)
            return;
    }
    if (callback)
        callback();
}

void LayerStream::applyVolume(float* samples, std::int64_t frames) {
    const float target = volume_ * gain_;
    // Sound that starts from silence (a start, a seek) starts at its level.
    if (appliedVolume_ < 0)
        appliedVolume_ = target;
    if (target == appliedVolume_) {
        // Unity gain skips the multiply. The count frames * 2 treats the samples as interleaved
        // stereo.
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
    // The state becomes Ended here, so later calls return false and the callbacks are reported
    // once.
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
    // Callbacks run under callbackMutex_ but not mutex_, so they may use the stream's other
    // methods.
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
    // On the mixer thread a callback may itself be calling shutdown with callbackMutex_ held, and
    // locking it again would wait on this thread.
    if (std::this_thread::get_id() != mixerThread) {
        // Waits for end callbacks running now; later ones see that the stream is freed.
        std::lock_guard waitForCallbacks(callbackMutex_);
    }
    // Joined only after freed_ is set, so the stream starts no new work while the download
    // finishes.
    if (download_)
        download_->join();
}

}  // namespace velmo
