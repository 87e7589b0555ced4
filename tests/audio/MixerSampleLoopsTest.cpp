// The mixer's sample loops run in fixed steps with a remainder: every length must reach
// every sample, and nothing past the end.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/audio/SampleLoops.h"

namespace velmo {
namespace {

TEST(MixerSampleLoops, EverySampleOfAnyLengthIsAddedScaledAndClampedAndNothingBeyond) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const std::size_t count : {0u, 1u, 7u, 8u, 9u, 17u, 2048u}) {
        SCOPED_TRACE(count);
        std::vector<float> mix(count + 1), part(count + 1, 0.5f);
        for (std::size_t i = 0; i < count; ++i)
            mix[i] = static_cast<float>(i % 5) - 2.0f;  // -2 .. 2
        mix[count] = 9.0f;                              // past the end: left alone
        AddSamples(mix.data(), part.data(), count);
        ScaleSamples(mix.data(), count, 0.5f);
        ClampSamples(mix.data(), count);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(mix[i], std::fmin(std::fmax(((i % 5) - 1.5f) * 0.5f, -1.0f), 1.0f)) << i;
        EXPECT_EQ(mix[count], 9.0f);
    }
    std::vector<float> edges = {-1.0f, 1.0f, -5.0f, 5.0f, 0.0f, -0.0f, nan, 1e30f, -1e30f};
    ClampSamples(edges.data(), edges.size());
    EXPECT_EQ(edges[0], -1.0f);
    EXPECT_EQ(edges[1], 1.0f);
    EXPECT_EQ(edges[2], -1.0f);
    EXPECT_EQ(edges[3], 1.0f);
    EXPECT_EQ(edges[4], 0.0f);
    EXPECT_TRUE(std::isnan(edges[6])) << "a NaN comes through as std::clamp would give it";
    EXPECT_EQ(edges[7], 1.0f);
    EXPECT_EQ(edges[8], -1.0f);
}

}  // namespace
}  // namespace velmo
