// The scrolling title's movement and its width estimate.

#include <gtest/gtest.h>

#include "core/gfx/ScrollTextTick.h"

using namespace velmo;

TEST(ScrollTextTick, TheTextLeavesCompletelyThenComesBackFromTheOtherSide) {
    // A text 60 wide and 12 high in a label 200 x 17.
    const TScrollExtents e{60, 12, 200, 17};
    using enum TScrollDirect;
    struct Case {
        TScrollDirect direction;
        int offset;
        int step;
        int moved;
        bool left;
        int wrap;
    };
    const Case cases[] = {
        {sdLeft, 0, 5, -5, false, 199},     {sdLeft, -55, 5, -60, false, 199},
        {sdLeft, -60, 5, -65, true, 199},  // gone past its own width: back at the right
        {sdRight, 195, 5, 200, false, -59}, {sdRight, 200, 5, 205, true, -59},
        {sdUp, -10, 5, -15, true, 16},      {sdUp, -5, 5, -10, false, 16},
        {sdDown, 15, 5, 20, true, -11},     {sdDown, 10, 5, 15, false, -11},
        {sdLeft, 0, -5, 5, false, 199},  // a negative step runs the other way
    };
    for (const Case& c : cases) {
        const TScrollMove m = ScrollTextMove(c.direction, c.offset, c.step, e);
        EXPECT_EQ(m.offset, c.moved) << static_cast<int>(c.direction) << " " << c.offset;
        EXPECT_EQ(m.leftView, c.left) << static_cast<int>(c.direction) << " " << c.offset;
        if (m.leftView) {
            EXPECT_EQ(m.wrapOffset, c.wrap);
        }
    }
}

TEST(ScrollTextTick, WidthEstimateCountsHalfAnEmPerLegacyByte) {
    EXPECT_EQ(ScrollTextWidthEstimate(12, "abcdefghijklmnopqrst"), 120);  // 20 bytes
    EXPECT_EQ(ScrollTextWidthEstimate(-12, "abcdefghijklmnopqrst"), 120);
    // A Chinese character is one em, whatever its UTF-8 length.
    EXPECT_EQ(ScrollTextWidthEstimate(12, "分享音乐"), 48);
    EXPECT_EQ(ScrollTextWidthEstimate(12, "Velmo 分享音乐 分享快乐"), 12 * 23 / 2);
    // Several lines: the longest counts.
    EXPECT_EQ(ScrollTextWidthEstimate(12, "ab\r\nabcdef\r\nabc"), 36);
    EXPECT_EQ(ScrollTextWidthEstimate(12, ""), 0);
}
