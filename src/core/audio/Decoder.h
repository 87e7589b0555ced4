#pragma once
// One audio track decoded with FFmpeg into interleaved stereo float frames at the
// output's rate. The decoder reads from a ByteSource, so a file and a download go the
// same way; it is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/audio/AudioError.h"
#include "core/audio/ByteSource.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVIOContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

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
    static bool PlausibleFormat(int sampleRate, int channels);

    // Null with `error` set when the bytes are not audio the decoder knows.
    static std::unique_ptr<Decoder> open(std::unique_ptr<ByteSource> source, int outputRate,
                                         const Limits& limits, AudioError& error);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    const Info& info() const { return info_; }
    ByteSource& source() { return *source_; }

    // Fills up to `frames` frames; returns how many it gave. Fewer than asked means the
    // end of the track (ended() is then true) or, for a download, no bytes yet.
    std::int64_t read(float* out, std::int64_t frames);
    bool ended() const { return ended_; }
    // Continues at `seconds` (the first frames read then start exactly there when the
    // container tells timestamps). False when the position cannot be reached.
    bool seek(double seconds);

  private:
    Decoder(std::unique_ptr<ByteSource> source, int outputRate);
    AudioError openContainer(const Limits& limits);
    AudioError openCodec();
    // Implausible when any audio stream of the container declares an absurd format.
    AudioError checkDeclaredFormats() const;
    bool configureResampler(const AVFrame& frame);
    // Decodes until some output is pending, the track ends or the input stalls.
    void decodeMore(bool mayWait = true);
    bool receiveFrame();
    void convert(const AVFrame* frame);
    void finish();

    std::unique_ptr<ByteSource> source_;
    const int outputRate_;
    Info info_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int streamIndex_ = -1;
    int resamplerRate_ = 0;
    int resamplerFormat_ = -1;
    int resamplerChannels_ = 0;

    std::vector<float> pending_;   // converted frames not yet read
    std::size_t pendingRead_ = 0;  // in samples
    double trimBefore_ = -1;       // after a seek: drop output before this time
    bool flushing_ = false;
    bool ended_ = false;
    int errorsInARow_ = 0;
};

}  // namespace velmo
