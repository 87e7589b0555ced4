/*
 * Keeps a ring of the newest 96 noted blocks. Each block maps a span of device frames to stream
 * and render positions. heard() walks the blocks oldest first to turn a count of played device
 * frames into the point being heard.
 */
#include "core/audio/HeardTimeline.h"

#include <algorithm>

namespace velmo {

void HeardTimeline::reset(std::int64_t streamFrame, std::int64_t renderIndex) {
    first_ = count_ = 0;
    base_ = {streamFrame, renderIndex};
}

void HeardTimeline::note(std::int64_t deviceFrame, std::int64_t frames, std::int64_t streamFrame,
                         std::int64_t renderIndex) {
    // When the ring is full, the oldest block is dropped so that the newest always fits.
    if (count_ == kBlocks) {
        first_ = (first_ + 1) % kBlocks;
        --count_;
    }
    blocks_[(first_ + count_) % kBlocks] = {deviceFrame, frames, streamFrame, renderIndex};
    ++count_;
}

HeardTimeline::Point HeardTimeline::heard(std::int64_t playedFrames) const {
    if (count_ == 0)
        return base_;
    for (std::size_t i = 0; i < count_; ++i) {
        const Block& b = blocks_[(first_ + i) % kBlocks];
        if (playedFrames < b.deviceFrame)
            return {b.streamFrame, b.renderIndex};  // not yet reached (or between blocks)
        if (playedFrames < b.deviceFrame + b.frames) {
            const std::int64_t into = playedFrames - b.deviceFrame;
            return {b.streamFrame + into, b.renderIndex + into};
        }
    }
    // Played past every kept block: the frame after the newest one. For example, 1024 frames noted
    // from stream frame 500 give 1524.
    const Block& last = blocks_[(first_ + count_ - 1) % kBlocks];
    return {last.streamFrame + last.frames, last.renderIndex + last.frames};
}

}  // namespace velmo
