// The lyric display's arithmetic: the current line, the scroll offset, the image band.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/lyrics/LrcRender.h"

using namespace velmo;

namespace {

std::vector<TLyricItem> Lines(std::initializer_list<int> times) {
    std::vector<TLyricItem> items;
    for (int t : times)
        items.push_back({"line", "", t});
    return items;
}

// "S" 16 pixels high, no extra space, a control 240 high: L = 16, Base = 128.
TLrcRenderParams At(int posTime, int offset = 0) {
    return {16, 0, 240, posTime, offset};
}

}  // namespace

TEST(LrcRender, CurrentLineFollowsTheOffset) {
    const auto items = Lines({1000, 2000, 3000});
    struct Case {
        int pos;
        int offset;
        int current;
    };
    const Case cases[] = {
        {0, 0, -1},       {1000, 0, -1},  // a line starts after its time, not at it
        {1001, 0, 0},     {2500, 0, 1},    {9000, 0, 2}, {600, 500, 0},  // offset 500: 500 ms early
        {1400, -500, -1}, {1501, -500, 0},                               // -500: 500 ms late
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutLrc(items, At(c.pos, c.offset)).current, c.current)
            << "pos " << c.pos << " offset " << c.offset;
}

TEST(LrcRender, LinesWithEqualTimesStartTogetherAndTheLastOfTheGroupIsCurrent) {
    const auto items = Lines({1000, 2000, 2000, 2000, 5000});
    EXPECT_EQ(LayoutLrc(items, At(1999)).current, 0);
    EXPECT_EQ(LayoutLrc(items, At(2001)).current, 3);
    // The count stops at the first line not yet started, even if a later one has.
    const auto unsorted = Lines({1000, 9000, 2000});
    EXPECT_EQ(LrcStartedLines(unsorted, 5000, 0), 1);
}

TEST(LrcRender, TheListRisesOneLineBetweenLineTimes) {
    const auto items = Lines({1000, 2000, 3000, 4000});
    struct Case {
        int pos;
        int y;
    };
    const Case cases[] = {
        {500, 112},   // nothing started: rests at Base - L
        {1500, 112},  // only the first line: still resting
        {2001, 112},  // the second line just started: Base - L
        {2500, 104},  // half way: half a line higher
        {2999, 97},   // almost a whole line (truncated toward zero)
        {3000, 96},   // the next line's time: a whole line
        {3001, 96},   // the third line has started: the same place
        {4500, 112},  // the last line of the list: back at rest
    };
    for (const Case& c : cases) {
        const TLrcLayout layout = LayoutLrc(items, At(c.pos));
        EXPECT_EQ(layout.y, c.y) << c.pos;
        EXPECT_EQ(layout.imageTop, c.y - 128) << c.pos;
    }
    const TLrcLayout layout = LayoutLrc(items, At(0));
    EXPECT_EQ(layout.lineHeight, 16);
    EXPECT_EQ(layout.imageHeight, 4 * 16 + 240);
}

TEST(LrcRender, LrcSpaceWidensLinesAndLowersTheBase) {
    const auto items = Lines({1000, 2000, 3000});
    const TLrcLayout layout = LayoutLrc(items, {16, 4, 240, 2500, 0});
    // L = 20, Base = 120 + 10 + 4 = 134, moved by -(500 x 20) / 1000 = -10.
    EXPECT_EQ(layout.lineHeight, 20);
    EXPECT_EQ(layout.y, 134 - 10 - 20);
    EXPECT_EQ(LrcLineTop(2, 20, 240), 160);
}

TEST(LrcRender, LongGapsBetweenLinesDoNotOverflow) {
    // A closing line at the end of a 99-hour track, and offsets at the 32-bit limits.
    const auto items = Lines({0, 1, 362'439'990, 362'440'000});
    const TLrcLayout layout = LayoutLrc(items, At(362'439'000));
    EXPECT_EQ(layout.current, 1);
    EXPECT_GT(layout.y, 128 - 16 - 16);
    EXPECT_LE(layout.y, 128 - 16);
    EXPECT_EQ(LrcStartedLines(Lines({INT32_MIN, INT32_MAX}), 0, INT32_MAX), 1);
    EXPECT_EQ(LrcStartedLines(Lines({INT32_MAX}), 0, INT32_MIN), 0);
}

TEST(LrcRender, ARedrawCoversEveryPositionUntilTheNextLine) {
    std::vector<TLyricItem> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back({"x", "", 1000 * (i + 1)});
    const TLrcLayout first = LayoutLrc(many, At(3000 * 1000 + 1));  // line 2999 just started
    const TLrcImageBand band = LrcReachableBand(first, 240);
    EXPECT_LT(band.height, 240 + 3 * 16 + 3);
    EXPECT_TRUE(LrcBandCovers(band, first, 240));
    for (int pos = 3000 * 1000 + 1; pos <= 3001 * 1000; pos += 97)
        EXPECT_TRUE(LrcBandCovers(band, LayoutLrc(many, At(pos)), 240)) << pos;
    // A jump elsewhere does not.
    EXPECT_FALSE(LrcBandCovers(band, LayoutLrc(many, At(100 * 1000 + 1)), 240));

    // At the top of a short lyric the band starts at the image's first row.
    const auto items = Lines({1000, 2000, 3000, 4000});
    const TLrcLayout top = LayoutLrc(items, At(500));
    EXPECT_EQ(LrcReachableBand(top, 240).top, 0);
    EXPECT_TRUE(LrcBandCovers(LrcReachableBand(top, 240), top, 240));
}
