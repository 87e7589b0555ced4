#pragma once
// The last few hundred milliseconds a stream rendered (after its effects), so that the
// spectrum and the sample data can be taken at the frame the listener hears. Fixed size:
// reading it allocates nothing. Not locked: the owning stream locks around it.

#include <cstdint>
#include <span>
#include <vector>

namespace velmo {

class RecentOutput {
  public:
    // 65536 frames: about 1.5 s at 44.1 kHz, more than the longest device buffer (the
    // silent player's 57344 frames) plus the block being written and the spectrum's window.
    static constexpr std::int64_t kFrames = 65536;

    // Allocates the ring (once, before the stream first plays).
    void prepare();
    void clear();
    // Appends interleaved stereo frames; `renderIndex` is the index of the first one.
    void push(const float* stereo, std::int64_t frames, std::int64_t renderIndex);

    // The `out.size()` frames that end at `endIndex` (or the latest ones when those are
    // gone), mixed to mono; frames never rendered read as silence.
    void mono(std::int64_t endIndex, std::span<float> out) const;
    // The same as interleaved 16-bit stereo.
    void pcm16(std::int64_t endIndex, std::span<std::int16_t> out) const;

  private:
    std::int64_t startOf(std::int64_t endIndex, std::int64_t frames) const;
    float at(std::int64_t index, int channel) const;

    std::vector<float> ring_;  // kFrames stereo frames
    std::int64_t end_ = 0;     // render index after the newest frame
    std::int64_t begin_ = 0;   // render index of the oldest frame kept
};

}  // namespace velmo
