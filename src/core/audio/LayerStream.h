#pragma once
// One open stream of the audio layer: its decoder, the part of the track it plays, its
// effects (equalizer bands, volume and gain), whether it plays, what of it the listener
// has heard, the callbacks for its end, and the stream that follows it without a gap.
// The mixer thread renders it; any thread may control or query it.
//
// A stream may play a range of its track (a track of a cue sheet): positions, lengths
// and seeks then count from the range's start, and its end is the range's end. A stream
// may have a successor: when the mixer renders its last frame, the successor starts on
// the next frame of the same block, with the filters' history and the volume carried
// over, so that nothing is heard at the joint. A continuation is a successor that has no
// decoder of its own: it takes over its predecessor's, which stands exactly at the joint
// (the next track of the same file: seamless by construction, and nothing opened).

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
    // A continuation of `predecessor` (which plays a range that ends somewhere) up to
    // `endSeconds` of the track (< 0: to its end).
    LayerStream(const LayerStream& predecessor, double endSeconds);
    ~LayerStream();

    // Fixed at opening, readable without a lock.
    const Decoder::Info& info() const { return info_; }
    std::int64_t announcedSize() const { return announcedSize_; }
    int outputRate() const { return outputRate_; }
    bool downloads() const { return download_ != nullptr; }

    Run run() const;
    // Plays only `startSeconds` to `endSeconds` of the track (< 0: to its end) from now on,
    // from the range's start. False when the decoder cannot get there.
    bool setRange(double startSeconds, double endSeconds);
    // Where the range ends in the track, in seconds; < 0 when it goes to the end.
    double rangeEnd() const;
    // The length of what the stream plays, in seconds; < 0 when not known (a live stream).
    double lengthSeconds() const;
    // A continuation still waiting for its predecessor's decoder.
    bool waitsForDecoder() const;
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
    // A factor applied with the volume (the track's loudness correction); 1 costs nothing.
    void setGain(float gain);

    // `next` starts when this stream's last frame has been rendered (null: nothing does).
    void setSuccessor(std::shared_ptr<LayerStream> next);
    // `callback` runs once on the mixer thread when rendering comes within `seconds` of
    // the end (at once when it already has); it must not wait for another thread. Again
    // after a seek back before that point.
    void onNearEnd(double seconds, std::function<void()> callback);

    void spectrum(std::int64_t playedDeviceFrames, std::span<float, kSpectrumBins> bins) const;
    void pcm16(std::int64_t playedDeviceFrames, std::span<std::int16_t> out) const;

    // `callback` runs on the mixer thread each time the listener has heard the last frame
    // (and at once, on this thread, when that has already happened).
    void addEndCallback(std::function<void()> callback);
    // The effect handles that name this stream's bands, freed with it.
    void noteEffectHandle(std::uint32_t handle);
    std::vector<std::uint32_t> takeEffectHandles();

    // Mixer thread: renders up to `frames` frames that go to device frame `deviceFrame`;
    // returns how many it gave (the rest of the block is silence for this stream).
    std::int64_t render(float* out, std::int64_t frames, std::int64_t deviceFrame);
    // Mixer thread: once this stream has rendered its last frame, starts its successor
    // (handing a continuation the decoder) and returns it; null when there is none or it
    // cannot start (freed meanwhile).
    std::shared_ptr<LayerStream> startSuccessor();
    // Mixer thread: runs the near-end callback when rendering has reached its point.
    void runNearEndCallback();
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
    std::int64_t framesOf(double seconds) const;
    // The track frame (at the output rate) where the stream ends; -1 when not known.
    std::int64_t endFrameLocked() const;
    void armNearEndLocked();
    // Takes over `from`'s decoder (a continuation), filter history and volume at the joint.
    void beginAfterLocked(LayerStream& from);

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
    // The range played, in seconds of the track and in output frames from its start.
    double rangeStart_ = 0;
    double rangeEnd_ = -1;
    std::int64_t rangeFrames_ = -1;  // -1: to the end of the track
    const bool continuation_ = false;
    bool handedOver_ = false;  // its decoder went on into its successor
    std::shared_ptr<LayerStream> successor_;
    std::int64_t nearEndFrames_ = -1;  // how far before the end the callback runs
    bool nearEndArmed_ = false;
    bool nearEndDue_ = false;
    std::function<void()> nearEndCallback_;
    std::int64_t streamFrame_ = 0;  // next frame to render, from the range's start
    std::int64_t renderIndex_ = 0;  // frames rendered so far, never reset
    std::int64_t endDeviceFrame_ = -1;
    bool freed_ = false;
    std::vector<std::uint32_t> effectHandles_;
    std::atomic<float> volume_{1.0f};
    std::atomic<float> gain_{1.0f};
    // Volume × gain of the last frame rendered; < 0 when the next sound starts from
    // silence and needs no glide.
    float appliedVolume_ = -1.0f;

    std::mutex callbackMutex_;  // held while end callbacks run
    std::vector<std::function<void()>> endCallbacks_;
};

}  // namespace velmo
