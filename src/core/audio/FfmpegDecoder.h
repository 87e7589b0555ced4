#pragma once
// The decoder on FFmpeg (libavformat, libavcodec, libswresample). Built into the decoder
// module the player loads and, for the programs that link it directly, into a static
// library; nothing here may use the player's own globals.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/audio/Decoder.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVIOContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace velmo {

class FfmpegDecoder final : public Decoder {
  public:
    static std::unique_ptr<Decoder> open(std::unique_ptr<ByteSource> source, int outputRate,
                                         const Limits& limits, AudioError& error);
    // FFmpeg's own messages: warnings when tracing, otherwise none. Once, before the first
    // open.
    static void SetLogging(bool trace);
    static bool HasDemuxer(const char* name);

    ~FfmpegDecoder() override;

    const Info& info() const override { return info_; }
    ByteSource& source() override { return *source_; }
    std::int64_t read(float* out, std::int64_t frames) override;
    bool ended() const override { return ended_; }
    bool seek(double seconds) override;

  private:
    FfmpegDecoder(std::unique_ptr<ByteSource> source, int outputRate);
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
