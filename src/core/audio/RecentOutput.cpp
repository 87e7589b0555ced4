#include "core/audio/RecentOutput.h"

#include <algorithm>
#include <cmath>

namespace velmo {

void RecentOutput::prepare() {
    if (ring_.empty())
        ring_.assign(static_cast<std::size_t>(kFrames * 2), 0.0f);
}

void RecentOutput::clear() {
    begin_ = end_;
}

void RecentOutput::push(const float* stereo, std::int64_t frames, std::int64_t renderIndex) {
    if (ring_.empty())
        return;
    if (renderIndex != end_)
        begin_ = renderIndex;  // a gap: nothing before it belongs to this stretch
    for (std::int64_t i = 0; i < frames; ++i) {
        const auto slot = static_cast<std::size_t>(((renderIndex + i) % kFrames) * 2);
        ring_[slot] = stereo[2 * i];
        ring_[slot + 1] = stereo[2 * i + 1];
    }
    end_ = renderIndex + frames;
    begin_ = std::max(begin_, end_ - kFrames);
}

std::int64_t RecentOutput::startOf(std::int64_t endIndex, std::int64_t frames) const {
    if (endIndex > end_ || endIndex < begin_)
        endIndex = end_;
    return endIndex - frames;
}

float RecentOutput::at(std::int64_t index, int channel) const {
    if (ring_.empty() || index < begin_ || index >= end_)
        return 0.0f;
    return ring_[static_cast<std::size_t>((index % kFrames) * 2 + channel)];
}

void RecentOutput::mono(std::int64_t endIndex, std::span<float> out) const {
    const auto n = static_cast<std::int64_t>(out.size());
    const std::int64_t start = startOf(endIndex, n);
    for (std::int64_t i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = 0.5f * (at(start + i, 0) + at(start + i, 1));
}

void RecentOutput::pcm16(std::int64_t endIndex, std::span<std::int16_t> out) const {
    const auto frames = static_cast<std::int64_t>(out.size() / 2);
    const std::int64_t start = startOf(endIndex, frames);
    for (std::int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c) {
            const float v = std::clamp(at(start + i, c), -1.0f, 1.0f);
            out[static_cast<std::size_t>(2 * i + c)] =
                static_cast<std::int16_t>(std::lrint(v * 32767.0f));
        }
}

}  // namespace velmo
