#pragma once
// One open stream of the audio layer: its decoder, its effects (equalizer bands and
// volume), whether it plays, what of it the listener has heard, and the callbacks for
// its end. The mixer thread renders it; any thread may control or query it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "core/audio/Decoder.h"
#include "core/audio/Equalizer.h"
#include "core/audio/HeardTimeline.h"
#include "core/audio/NetDownload.h"
#include "core/audio/RecentOutput.h"
#include "core/audio/Spectrum.h"

namespace velmo {

class LayerStream {
  public:
    enum class Run { Stopped, Playing, Paused, Ended };

    LayerStream(std::unique_ptr<Decoder> decoder, int outputRate);
    ~LayerStream();

    // Fixed at opening, readable without a lock.
    const Decoder::Info& info() const { return info_; }
    std::int64_t announcedSize() const { return announcedSize_; }
    int outputRate() const { return outputRate_; }

    Run run() const;
    // Starts or continues; an ended stream (or `restart`) starts from the beginning.
    void play(bool restart);
    void pause();
    void stop();

    // The track frame (at the output rate) the listener hears.
    std::int64_t heardFrame(std::int64_t playedDeviceFrames) const;
    // False when the decoder cannot get there.
    bool seek(double seconds);

    int addBand();
    bool setBand(int index, const EqualizerBand& band);
    bool band(int index, EqualizerBand& out) const;
    void setVolume(float volume);

    void spectrum(std::int64_t playedDeviceFrames, std::span<float, kSpectrumBins> bins) const;
    void pcm16(std::int64_t playedDeviceFrames, std::span<std::int16_t> out) const;

    void addEndCallback(std::function<void()> callback);
    // The effect handles that name this stream's bands, freed with it.
    void noteEffectHandle(std::uint32_t handle);
    std::vector<std::uint32_t> takeEffectHandles();

    // Mixer thread: renders up to `frames` frames that go to device frame `deviceFrame`;
    // returns how many it gave (the rest of the block is silence for this stream).
    std::int64_t render(float* out, std::int64_t frames, std::int64_t deviceFrame);
    // Mixer thread: true once, when the listener has heard the last frame.
    bool reachedEnd(std::int64_t playedDeviceFrames);
    // Mixer thread: for a playing stream rendered to its end, the device frame where the
    // end went; -1 while it has sound left to render or does not play.
    std::int64_t renderedEnd() const;
    // Mixer thread: runs the end callbacks unless the stream has been freed.
    void runEndCallbacks();

    // Ends everything the stream does: the download stops, no callback runs after this
    // returns (unless called from inside one of them on the mixer thread).
    void shutdown(std::thread::id mixerThread);

  private:
    bool seekLocked(double seconds);
    void applyVolume(float* samples, std::int64_t frames);

    const Decoder::Info info_;
    const std::int64_t announcedSize_;
    const int outputRate_;
    NetDownload* const download_;  // owned by the decoder's input; null for a file

    mutable std::mutex mutex_;
    std::unique_ptr<Decoder> decoder_;
    Equalizer equalizer_;
    HeardTimeline timeline_;
    RecentOutput recent_;
    Run run_ = Run::Stopped;
    std::int64_t streamFrame_ = 0;  // next frame to render, in the track
    std::int64_t renderIndex_ = 0;  // frames rendered so far, never reset
    std::int64_t endDeviceFrame_ = -1;
    bool freed_ = false;
    std::vector<std::uint32_t> effectHandles_;
    std::atomic<float> volume_{1.0f};
    float appliedVolume_ = 1.0f;

    std::mutex callbackMutex_;  // held while end callbacks run
    std::vector<std::function<void()>> endCallbacks_;
};

}  // namespace velmo
