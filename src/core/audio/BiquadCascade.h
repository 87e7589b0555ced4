#pragma once
// Runs stereo sound through a chain of biquad filters. Four filters share one 8-lane
// vector (two lanes each, left and right) and work on consecutive frames at once, like a
// bucket brigade: filter k handles frame t - k while filter 0 handles frame t. That keeps
// enough independent work in flight for the processor to run one filter step per cycle
// or so, where filters taken one after the other would wait on each other.

#include <cstddef>

namespace velmo {

// One filter in transposed direct form II, with its own history for both channels.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1[2] = {0, 0};
    float z2[2] = {0, 0};
};

inline constexpr std::size_t kMaxCascade = 64;

// Filters `frames` interleaved stereo frames in place through `count` (at most
// kMaxCascade) filters in order; the result is that of running them one after another.
void RunCascade(Biquad* const* chain, std::size_t count, float* samples, std::size_t frames);

}  // namespace velmo
