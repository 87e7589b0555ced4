/*
 * Keeps the last kFrames stereo frames the mixer rendered, in a ring addressed by render index
 * modulo kFrames. begin_ and end_ bound the stretch the ring still holds. push() records each
 * block, resetting that stretch on a gap, and readers ask for mono or 16-bit views ending at a
 * given index, with silence outside the held stretch. prepare() must run before push() stores
 * anything.
 */
#include "core/audio/RecentOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmo {

void RecentOutput::prepare() {
    // The ring is sized once, with two floats per frame.
    if (ring_.empty())
        ring_.assign(static_cast<std::size_t>(kFrames * 2), 0.0f);
}

void RecentOutput::clear() {
    // Empties the held stretch without touching memory; a push continuing at end_ starts a new
    // one.
    begin_ = end_;
}

void RecentOutput::push(const float* stereo, std::int64_t frames, std::int64_t renderIndex) {
    if (ring_.empty())
        return;
    if (renderIndex != end_)
        begin_ = renderIndex;  // a gap: nothing before it belongs to this stretch
    // Only the last kFrames matter; they go in at most two straight pieces.
    if (frames > kFrames) {
        stereo += (frames - kFrames) * 2;
        renderIndex += frames - kFrames;
        frames = kFrames;
    }
    std::int64_t done = 0;
    while (done < frames) {
        const std::int64_t slot = (renderIndex + done) % kFrames;
        const std::int64_t n = std::min(frames - done, kFrames - slot);
        std::memcpy(ring_.data() + slot * 2, stereo + done * 2,
                    static_cast<std::size_t>(n * 2) * sizeof(float));
        done += n;
    }
    end_ = renderIndex + frames;
    // The ring never claims more than its last kFrames frames, since older slots have been
    // overwritten.
    begin_ = std::max(begin_, end_ - kFrames);
}

std::int64_t RecentOutput::startOf(std::int64_t endIndex, std::int64_t frames) const {
    // An end outside the held stretch falls back to the newest frame.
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
    // Frames never rendered (or already overwritten) are silence; the rest is read in at
    // most two straight pieces of the ring.
    const std::int64_t from = std::clamp(begin_, start, start + n);
    const std::int64_t to = std::clamp(end_, from, start + n);
    std::fill(out.begin(), out.end(), 0.0f);
    for (std::int64_t i = from; i < to;) {
        const std::int64_t slot = i % kFrames;
        const std::int64_t run = std::min(to - i, kFrames - slot);
        const float* frame = ring_.data() + slot * 2;
        float* dst = out.data() + (i - start);
        for (std::int64_t k = 0; k < run; ++k)
            dst[k] = 0.5f * (frame[2 * k] + frame[2 * k + 1]);
        i += run;
    }
}

void RecentOutput::pcm16(std::int64_t endIndex, std::span<std::int16_t> out) const {
    const auto frames = static_cast<std::int64_t>(out.size() / 2);
    const std::int64_t start = startOf(endIndex, frames);
    for (std::int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c) {
            // Values are clamped to [-1, 1] and scaled by 32767, so 1.0 gives 32767 and -1.0 gives
            // -32767.
            const float v = std::clamp(at(start + i, c), -1.0f, 1.0f);
            out[static_cast<std::size_t>(2 * i + c)] =
                static_cast<std::int16_t>(std::lrint(v * 32767.0f));
        }
}

}  // namespace velmo
