// The playlist view's row arithmetic, without a window.

#include <gtest/gtest.h>

#include "core/playlist/LengthFormat.h"
#include "core/playlist/PlaylistViewGeometry.h"

using namespace velmo;

namespace {

// A view 92 high (six whole rows and a partial one) over 20 entries, scrolled to entry 2.
constexpr TPlaylistViewMetrics kView{92, 240, 14, 2, 20};

}  // namespace

TEST(PlaylistViewGeometry, RowRectanglesFromOneAboveTheTopToTheBottomEdge) {
    EXPECT_TRUE(PlaylistItemRect(kView, 0).IsEmpty());
    EXPECT_EQ(PlaylistItemRect(kView, 1), (TRect{0, -14, 240, 0}));
    EXPECT_EQ(PlaylistItemRect(kView, 2), (TRect{0, 0, 240, 14}));
    // The partly visible seventh row still has its rectangle; the next one does not.
    EXPECT_EQ(PlaylistItemRect(kView, 8), (TRect{0, 84, 240, 98}));
    EXPECT_TRUE(PlaylistItemRect(kView, 9).IsEmpty());
}

TEST(PlaylistViewGeometry, ItemAtAndDropIndexAt) {
    struct Case {
        int y;
        int count;
        int itemAt;
        int dropAt;
    };
    const Case cases[] = {
        {-1, 20, -1, -1},                                                  // above the view
        {0, 20, 2, 2},    {13, 20, 2, 2}, {14, 20, 3, 3}, {83, 20, 7, 7},  // the last whole row
        {85, 20, -1, 8},  // the partial row: no entry to click, but a drop place
        {30, 4, -1, 4},   // past the last entry: drops append
        {0, 0, -1, 0},    // empty list
    };
    for (const Case& c : cases) {
        TPlaylistViewMetrics m = kView;
        m.count = c.count;
        EXPECT_EQ(PlaylistItemAt(m, c.y), c.itemAt) << "y " << c.y << " count " << c.count;
        EXPECT_EQ(PlaylistDropIndexAt(m, c.y), c.dropAt) << "y " << c.y << " count " << c.count;
    }
}

TEST(PlaylistViewGeometry, ScrollIntoViewMovesAsLittleAsItCanAndNeverBelowZero) {
    struct Case {
        int top;
        int index;
        int rows;
        int count;
        int expected;
    };
    const Case cases[] = {
        {4, 6, 5, 20, 4},    // already shown
        {4, 2, 5, 20, 2},    // above: becomes the top row
        {4, 12, 5, 20, 8},   // below: becomes the bottom row
        {0, 20, 5, 20, 15},  // Count itself: the last page
        {3, -1, 5, 20, 0},   // no entry: the top never goes negative
        {0, 3, 5, 2, 0},     // fewer entries than rows
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaylistScrollIntoView(c.top, c.index, c.rows, c.count), c.expected)
            << "top " << c.top << " index " << c.index;
}

TEST(PlaylistViewGeometry, AutoScrollOnlyAtTheEdgesAndWhenThereIsSomethingToScroll) {
    EXPECT_EQ(PlaylistAutoScrollStep(84, 92, 14, 5), 1);
    EXPECT_EQ(PlaylistAutoScrollStep(78, 92, 14, 5), 1);
    EXPECT_EQ(PlaylistAutoScrollStep(70, 92, 14, 5), 0);
    EXPECT_EQ(PlaylistAutoScrollStep(0, 92, 14, 5), -1);
    EXPECT_EQ(PlaylistAutoScrollStep(84, 92, 14, 0), 0);
}

TEST(PlaylistViewGeometry, ScrollBarSitsBetweenItsMarginsAndHidesWhenRowsFit) {
    TPlaylistScrollBarParams p{249, 92, 6, 14, 10, 2, 3, true};
    TPlaylistScrollBarLayout layout = LayoutPlaylistScrollBar(p);
    EXPECT_EQ(layout.bounds, RectXYWH(239, 2, 10, 87));
    EXPECT_FALSE(layout.visible);  // 6 x 14 = 84 fits in 92
    EXPECT_EQ(layout.max, 0);

    p.count = 7;  // 98 does not fit
    layout = LayoutPlaylistScrollBar(p);
    EXPECT_TRUE(layout.visible);
    EXPECT_EQ(layout.max, 1);

    p.autoHide = false;
    p.count = 0;
    EXPECT_TRUE(LayoutPlaylistScrollBar(p).visible);
}

TEST(PlaylistViewGeometry, RowColumns) {
    const TRect row{0, 28, 200, 42};
    const TPlaylistRowLayout both = LayoutPlaylistRow(row, true, true, 30, 40);
    EXPECT_EQ(both.numberX, 3);
    EXPECT_EQ(both.caption, (TRect{30, 28, 157, 42}));
    EXPECT_EQ(both.length, (TRect{157, 28, 197, 42}));

    // Without numbers the caption still ends lenWidth + 3 before the right edge.
    const TPlaylistRowLayout lengthOnly = LayoutPlaylistRow(row, false, true, 30, 40);
    EXPECT_EQ(lengthOnly.caption, (TRect{0, 28, 157, 42}));

    const TPlaylistRowLayout numbersOnly = LayoutPlaylistRow(row, true, false, 30, 0);
    EXPECT_EQ(numbersOnly.caption, (TRect{30, 28, 197, 42}));
    EXPECT_TRUE(numbersOnly.length.IsEmpty());

    EXPECT_EQ(LayoutPlaylistRow(row, false, false, 30, 40).caption, row);
}

TEST(PlaylistViewGeometry, TextIsCentredInItsRow) {
    const TRect row{0, 14, 100, 28};
    EXPECT_EQ(PlaylistRowBaseline(row, 10, 2), 14 + 1 + 10);
    // Ink taller than the row gives its extra pixel to the top, keeping descenders.
    EXPECT_EQ(PlaylistRowBaseline(row, 12, 3), 14 - 1 + 12);
    EXPECT_EQ(PlaylistRowBaseline(row, 11, 3), 14 + 11);
}

TEST(LengthFormat, MinutesAndSecondsWithinTheHour) {
    constexpr double kMinute = 1.0 / 1440.0;
    struct Case {
        double days;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {0, "nn:ss", "00:00"},
        {3 * kMinute + 25 * kMinute / 60, "nn:ss", "03:25"},
        {65 * kMinute, "nn:ss", "05:00"},         // hours are not part of the format
        {59.7 * kMinute / 60, "nn:ss", "00:59"},  // whole seconds
        {3 * kMinute + 7 * kMinute / 60, "[nn] ss s", "[03] 07 s"},
        {3 * kMinute, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLength(c.days, c.format), c.expected) << c.format;
}
