#pragma once
// One audio track decoded into interleaved stereo float frames at the output's rate. The
// decoder reads from a ByteSource, so a file and a download go the same way; it is used
// by one thread at a time. This is the interface only: the implementation on FFmpeg lives
// in a module the player loads after its first paint (see DecoderLoader.h), so that
// starting the player does not wait for the dynamic loader to bring in FFmpeg.

#include <cstdint>
#include <memory>

#include "core/audio/AudioError.h"
#include "core/audio/ByteSource.h"

namespace velmo {

class Decoder {
  public:
    // The stream as it is stored: its own rate and channel count define the layer's byte
    // positions (16-bit frames of these), whatever the output plays at.
    struct Info {
        int sourceRate = 0;
        int sourceChannels = 0;
        double durationSeconds = -1;  // -1: not known (a live stream)
    };

    struct Limits {
        // How many bytes probing and stream analysis may read; downloads use less so
        // that opening does not wait for half a song.
        std::int64_t probeBytes = 5'000'000;
        std::int64_t analyzeMicros = 5'000'000;
    };

    // What a real track can declare. Anything beyond is a damaged or hostile header, and
    // believing it would make the resampler allocate gigabytes.
    static constexpr int kMaxSampleRate = 768000;
    static constexpr int kMaxChannels = 32;
    // A rate or channel count of 0 is "not known yet" and passes.
    static bool PlausibleFormat(int sampleRate, int channels) {
        return sampleRate >= 0 && sampleRate <= kMaxSampleRate && channels >= 0 &&
               channels <= kMaxChannels;
    }

    // Null with `error` set when the bytes are not audio the decoder knows. Waits for the
    // decoder's module when it is still loading, so never call it on the main thread.
    // Without a usable module every open fails with AudioError::Codec.
    static std::unique_ptr<Decoder> open(std::unique_ptr<ByteSource> source, int outputRate,
                                         const Limits& limits, AudioError& error);

    Decoder() = default;
    virtual ~Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    virtual const Info& info() const = 0;
    virtual ByteSource& source() = 0;

    // Fills up to `frames` frames; returns how many it gave. Fewer than asked means the
    // end of the track (ended() is then true) or, for a download, no bytes yet.
    virtual std::int64_t read(float* out, std::int64_t frames) = 0;
    virtual bool ended() const = 0;
    // Continues at `seconds` (the first frames read then start exactly there when the
    // container tells timestamps). False when the position cannot be reached.
    virtual bool seek(double seconds) = 0;
};

}  // namespace velmo
