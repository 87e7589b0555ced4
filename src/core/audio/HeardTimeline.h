#pragma once
// Which part of a stream the listener hears now. The mixer notes, for every block of a
// stream it writes, where in the device's frame count the block went; the device says
// how many frames have been played; together they give the stream frame being heard.
// Not locked: the owning stream locks around it.

#include <array>
#include <cstdint>

namespace velmo {

class HeardTimeline {
  public:
    struct Point {
        std::int64_t streamFrame = 0;  // position in the track, in output frames
        std::int64_t renderIndex = 0;  // frames this stream has rendered so far
    };

    // Forgets every block; until new blocks are heard the position is `streamFrame`.
    void reset(std::int64_t streamFrame, std::int64_t renderIndex);
    // `frames` frames starting at track frame `streamFrame` went to the device at
    // device frame `deviceFrame`.
    void note(std::int64_t deviceFrame, std::int64_t frames, std::int64_t streamFrame,
              std::int64_t renderIndex);
    // What is heard when the device has played `playedFrames` frames.
    Point heard(std::int64_t playedFrames) const;

  private:
    struct Block {
        std::int64_t deviceFrame;
        std::int64_t frames;
        std::int64_t streamFrame;
        std::int64_t renderIndex;
    };
    // Enough blocks to cover two seconds of device buffer at 1024-frame blocks (the
    // silent player's is 1.3 s).
    static constexpr std::size_t kBlocks = 96;

    std::array<Block, kBlocks> blocks_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    Point base_;
};

}  // namespace velmo
