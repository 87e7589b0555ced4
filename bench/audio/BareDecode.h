#pragma once
// FFmpeg's own decode loop over one file on one thread, with nothing of the player's: the
// yardstick the audio benchmarks weigh the layer's decoding and mixing against.

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

class BareDecode {
  public:
    explicit BareDecode(const std::string& path);
    ~BareDecode();
    BareDecode(const BareDecode&) = delete;
    BareDecode& operator=(const BareDecode&) = delete;

    bool ok() const { return codec_ != nullptr; }
    int rate() const;
    // Demuxes and decodes until `samples` frames per channel have come out or the file
    // ends; returns how many have come out so far.
    std::int64_t decodeUntil(std::int64_t samples);
    std::int64_t decodeAll();
    std::int64_t samples() const { return samples_; }

  private:
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int index_ = -1;
    std::int64_t samples_ = 0;
};
