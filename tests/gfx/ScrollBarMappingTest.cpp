// The playlist scroll bar's mapping between thumb pixels and positions.

#include <gtest/gtest.h>

#include "core/gfx/ScrollBarMapping.h"

using namespace velmo;

TEST(ScrollBarMapping, ClickOnTheTrackSnapsToAWholePosition) {
    const ScrollBarGeometry g{100, 20, 8};
    EXPECT_EQ(g.Range(), 80);
    // A click at y = 50 on the track centres the thumb: Snap(50 - 10).
    EXPECT_EQ(ScrollPixelToPos(g, 40), 4);
    EXPECT_EQ(ScrollSnap(g, 40), 40);
    EXPECT_EQ(ScrollSnap(g, 44), 40);  // 4.4 -> 4
    EXPECT_EQ(ScrollSnap(g, 45), 40);  // 4.5 -> 4, halves to even
    EXPECT_EQ(ScrollSnap(g, 55), 60);  // 5.5 -> 6
    EXPECT_EQ(ScrollSnap(g, -30), 0);
    EXPECT_EQ(ScrollSnap(g, 300), 80);
}

TEST(ScrollBarMapping, DegenerateBars) {
    const ScrollBarGeometry noMax{100, 20, 0};
    EXPECT_EQ(ScrollPixelToPos(noMax, 50), 0);
    EXPECT_EQ(ScrollPosToPixel(noMax, 3), 0);
    EXPECT_EQ(ScrollSnap(noMax, 70), 0);
    EXPECT_EQ(ScrollPercentage(noMax, 0), 100);

    const ScrollBarGeometry noRoom{20, 20, 8};  // the thumb fills the bar
    EXPECT_EQ(ScrollPixelToPos(noRoom, 5), 0);
    EXPECT_EQ(ScrollSnap(noRoom, 5), 0);
    const ScrollBarGeometry tooShort{10, 20, 8};
    EXPECT_EQ(tooShort.Range(), 0);
    EXPECT_EQ(ScrollPosToPixel(tooShort, 8), 0);
}

TEST(ScrollBarMapping, PercentageCountsFromTheBottom) {
    const ScrollBarGeometry g{100, 20, 8};
    EXPECT_EQ(ScrollPercentage(g, 0), 100);
    EXPECT_EQ(ScrollPercentage(g, 8), 0);
    EXPECT_EQ(ScrollPercentage(g, 3), 62);  // 62.5 -> 62
}
