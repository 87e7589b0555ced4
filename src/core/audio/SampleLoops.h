#pragma once
// The per-sample loops of the mixer thread: adding, scaling and clamping float samples.
// Each runs over the array in steps of a fixed count of lanes, which the compiler turns
// into vector instructions at the project's usual optimisation level (an open-ended loop
// over an unknown count is left scalar there); the few samples left over go one by one.

#include <algorithm>
#include <cstddef>

namespace velmo {

namespace sample_loops_detail {
inline constexpr std::size_t kLanes = 8;
}

// target[i] += source[i]; the arrays do not overlap.
inline void AddSamples(float* __restrict target, const float* __restrict source,
                       std::size_t count) {
    using sample_loops_detail::kLanes;
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes)
        for (std::size_t k = 0; k < kLanes; ++k)
            target[i + k] += source[i + k];
    for (; i < count; ++i)
        target[i] += source[i];
}

inline void ScaleSamples(float* samples, std::size_t count, float factor) {
    using sample_loops_detail::kLanes;
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes)
        for (std::size_t k = 0; k < kLanes; ++k)
            samples[i + k] *= factor;
    for (; i < count; ++i)
        samples[i] *= factor;
}

// Brings every sample into [-1, 1]. Written as max then min rather than std::clamp, whose
// branches keep the loop scalar; a NaN comes out as itself, as it would from std::clamp.
inline void ClampSamples(float* samples, std::size_t count) {
    using sample_loops_detail::kLanes;
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes)
        for (std::size_t k = 0; k < kLanes; ++k)
            samples[i + k] = std::min(std::max(samples[i + k], -1.0f), 1.0f);
    for (; i < count; ++i)
        samples[i] = std::min(std::max(samples[i], -1.0f), 1.0f);
}

}  // namespace velmo
