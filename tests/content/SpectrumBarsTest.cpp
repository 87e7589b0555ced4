// The spectrum visualiser's bars and peaks from frame to frame.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/gfx/SpectrumBars.h"

using namespace velmo;

namespace {

constexpr int kHeight = 41;
const std::vector<float> kSilence(522, 0.0f);

}  // namespace

TEST(SpectrumBars, ABarSinksInSevenFramesWhileItsPeakHoldsThenFollows) {
    TSpectrumBars bars;
    std::vector<float> loud(522, 0.0f);
    loud[0] = 0.0401f;  // 20 pixels (0.04f itself is a hair below and gives 19)
    StepSpectrumBars(bars, loud, 128, kHeight, 3);
    EXPECT_EQ(bars.lines[0], 20);
    EXPECT_EQ(bars.peaks[0], 20);

    const int lines[] = {17, 14, 11, 8, 5, 2, 0, 0, 0, 0};
    const int peaks[] = {20, 20, 20, 20, 20, 20, 20, 17, 14, 11};
    for (int frame = 0; frame < 10; ++frame) {
        StepSpectrumBars(bars, kSilence, 128, kHeight, 3);
        EXPECT_EQ(bars.lines[0], lines[frame]) << "frame " << frame + 1;
        EXPECT_EQ(bars.peaks[0], peaks[frame]) << "frame " << frame + 1;
    }
    EXPECT_EQ(bars.peakFallOff, 3);
}

TEST(SpectrumBars, APeakIsPushedUpByTheBarAndHoldsAgainAfterANewHigh) {
    TSpectrumBars bars;
    bars.lines[0] = 30;
    bars.peaks[0] = 10;  // a peak below its bar (as after a skin change) is pushed up
    StepSpectrumBars(bars, kSilence, 0, kHeight, 3);
    EXPECT_EQ(bars.lines[0], 27);
    EXPECT_EQ(bars.peaks[0], 27);

    std::vector<float> value(1, 0.0601f);  // 30 pixels: a new high resets the hold
    for (int frame = 0; frame < 8; ++frame)
        StepSpectrumBars(bars, kSilence, 0, kHeight, 3);
    StepSpectrumBars(bars, value, 0, kHeight, 3);
    EXPECT_EQ(bars.holds[0], 0);
    StepSpectrumBars(bars, kSilence, 0, kHeight, 3);
    EXPECT_EQ(bars.peaks[0], 30);
}

TEST(SpectrumBars, PeakFallOffIsSetAnewByEveryDecayingBar) {
    // A skin's poff of 7 is overwritten: peaks decay by 0, then by 3.
    TSpectrumBars bars;
    bars.peakFallOff = 7;
    bars.peaks[0] = 20;
    StepSpectrumBars(bars, kSilence, 0, kHeight, 3);
    EXPECT_EQ(bars.peakFallOff, 0);
    EXPECT_EQ(bars.peaks[0], 20);
}

TEST(SpectrumBars, HeightsFromMagnitudes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int height;
        int expected;
    };
    const Case cases[] = {
        {0.05f, 41, 25},  {-0.05f, 41, 25}, {0.5f, 41, 41},  // capped at the frame
        {0.0099f, 41, 4},                                    // truncated
        {nan, 41, 0},     {inf, 41, 41},    {1e30f, 41, 41}, {0.05f, -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpectrumBarHeight(c.value, c.height), c.expected) << c.value;
}

TEST(SpectrumBars, OnlyBarsUpToTheLastOneMoveAndShortBlocksCountAsSilence) {
    TSpectrumBars bars;
    const std::vector<float> block(3, 0.05f);
    StepSpectrumBars(bars, block, 0, kHeight, 3);
    EXPECT_EQ(bars.lines[0], 25);
    EXPECT_EQ(bars.lines[1], 0);

    StepSpectrumBars(bars, block, 500, kHeight, 3);  // past the arrays: up to bar 128
    EXPECT_EQ(bars.lines[2], 25);
    EXPECT_EQ(bars.lines[3], 0);

    StepSpectrumBars(bars, block, -1, kHeight, 3);  // nothing
    EXPECT_EQ(bars.lines[0], 25);
}

TEST(SpectrumBars, WhereBarsAndPeaksAreDrawn) {
    TSpectrumBars bars;
    bars.lines[2] = 10;
    bars.peaks[2] = 15;
    const TSpectrumPictures pictures{5, 41, 4, 2};
    const TSpectrumBarBlits withPeak = SpectrumBarBlits(bars, 2, 41, pictures, true);
    EXPECT_TRUE(withPeak.hasPeak);
    EXPECT_EQ(withPeak.peak.src, RectXYWH(0, 0, 4, 2));
    EXPECT_EQ(withPeak.peak.x, 10);  // pitch = peak width + 1
    EXPECT_EQ(withPeak.peak.y, 26);
    EXPECT_EQ(withPeak.bar.src, RectXYWH(0, 31, 5, 41));  // the lowest rows of the picture
    EXPECT_EQ(withPeak.bar.x, 12);                        // pitch = bar width + 1
    EXPECT_EQ(withPeak.bar.y, 32);                        // one row lower with peaks

    const TSpectrumBarBlits plain = SpectrumBarBlits(bars, 2, 41, pictures, false);
    EXPECT_FALSE(plain.hasPeak);
    EXPECT_EQ(plain.bar.y, 31);
}
