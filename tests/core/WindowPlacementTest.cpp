// Windows kept inside the screen: the first start's placement at device pixel ratios 1,
// 1.5 and 2 of one 1600 × 1000 screen (the logical room shrinks with the ratio), the pair
// that does not fit, and positions stored under another layout of screens.

#include <gtest/gtest.h>

#include "core/shell/WindowPlacement.h"

using namespace velmo;

namespace {

bool Inside(const WindowRect& w, const WindowRect& area) {
    return w.left >= area.left && w.top >= area.top && w.left + w.width <= area.left + area.width &&
           w.top + w.height <= area.top + area.height;
}

// The default skin's sizes: main 363 × 490, share 600 × 490, lyric window 363 × 200.
constexpr int kMainW = 363, kMainH = 490, kShareW = 600, kShareH = 490, kLrcW = 363, kLrcH = 200;

}  // namespace

TEST(WindowPlacement, FirstStartInsideTheWorkAreaAtEveryRatio) {
    for (const double ratio : {1.0, 1.5, 2.0}) {
        // 1600 × 1000 pixels with a 40-pixel panel at the bottom, in logical units.
        const WindowRect area{0, 0, static_cast<int>(1600 / ratio),
                              static_cast<int>((1000 - 40) / ratio)};
        const StartupPlacement p =
            PlaceStartupWindowsInside(area, kMainW, kMainH, kShareW, kShareH, kLrcW, kLrcH);
        const WindowRect main{p.mainLeft, p.mainTop, kMainW, kMainH};
        const WindowRect share{p.shareLeft, p.shareTop, kShareW, kShareH};
        SCOPED_TRACE(ratio);
        // The main window first: inside whenever it fits at all.
        if (kMainW <= area.width && kMainH <= area.height) {
            EXPECT_TRUE(Inside(main, area)) << main.left << "," << main.top;
        } else {
            EXPECT_EQ(main.left, area.left);
            EXPECT_GE(main.left, 0);
        }
        if (kShareW <= area.width && kShareH <= area.height)
            EXPECT_TRUE(Inside(share, area)) << share.left << "," << share.top;
        EXPECT_GE(p.lyricLeft, area.left);
        EXPECT_GE(p.lyricTop, area.top);
    }
}

TEST(WindowPlacement, APairThatFitsStaysCentredAsBefore) {
    const WindowRect area{0, 0, 1366, 728};
    const StartupPlacement inside =
        PlaceStartupWindowsInside(area, kMainW, kMainH, kShareW, kShareH, kLrcW, kLrcH);
    const StartupPlacement centred = PlaceStartupWindows(area, kMainW, kMainH, kShareW);
    EXPECT_EQ(inside.mainLeft, centred.mainLeft);
    EXPECT_EQ(inside.mainTop, centred.mainTop);
    EXPECT_EQ(inside.shareLeft, centred.shareLeft);
    EXPECT_EQ(inside.shareTop, centred.shareTop);
    // The lyric window below the main one reaches past the bottom: it comes up over it.
    EXPECT_EQ(inside.lyricLeft, centred.lyricLeft);
    EXPECT_EQ(inside.lyricTop, 728 - kLrcH);
}

// At twice the scale on 1600 × 1000 the pair (963 units) is wider than the screen (800):
// the main window used to open at x = -81 units (-162 pixels).
TEST(WindowPlacement, APairThatDoesNotFitPutsTheMainWindowInsideFirst) {
    const WindowRect area{0, 0, 800, 480};
    const StartupPlacement p =
        PlaceStartupWindowsInside(area, kMainW, kMainH, kShareW, kShareH, kLrcW, kLrcH);
    EXPECT_EQ(PlaceStartupWindows(area, kMainW, kMainH, kShareW).mainLeft, -81);
    EXPECT_EQ(p.mainLeft, 0);
    // Taller than the area: its top edge shows.
    EXPECT_EQ(p.mainTop, 0);
    // The share window beside it reaches past the right edge: moved in, over the main one.
    EXPECT_EQ(p.shareLeft, 800 - kShareW);
    EXPECT_EQ(p.shareTop, 0);
    // A work area that does not start at 0 (a panel at the top or left, a second screen).
    const WindowRect shifted{1600, 30, 800, 480};
    const StartupPlacement q =
        PlaceStartupWindowsInside(shifted, kMainW, kMainH, kShareW, kShareH, kLrcW, kLrcH);
    EXPECT_EQ(q.mainLeft, 1600);
    EXPECT_EQ(q.mainTop, 30);
    EXPECT_EQ(q.shareLeft, 1600 + 800 - kShareW);
}

TEST(WindowPlacement, KeepInsideMovesTheLeastDistance) {
    const WindowRect area{0, 0, 1000, 700};
    struct Case {
        WindowRect window;
        int left, top;
    } cases[] = {
        {{100, 100, 300, 200}, 100, 100},  // inside: unchanged
        {{-162, 100, 300, 200}, 0, 100},   // off the left edge
        {{900, 650, 300, 200}, 700, 500},  // off the bottom right
        {{50, 50, 1200, 200}, 0, 50},      // wider than the area: its left edge
        {{50, -30, 300, 900}, 50, 0},      // taller: its top edge
    };
    for (const Case& c : cases) {
        const WindowRect r = KeepInside(c.window, area);
        EXPECT_EQ(r.left, c.left) << c.window.left;
        EXPECT_EQ(r.top, c.top) << c.window.top;
        EXPECT_EQ(r.width, c.window.width);
    }
}

TEST(WindowPlacement, StoredPositionsComeBackOntoAScreen) {
    // Two screens stored; now one of them is gone, or the scale halved the room.
    const WindowRect both[] = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    const WindowRect one[] = {{0, 0, 800, 480}};
    const WindowRect onSecond{2500, 300, 363, 490};
    EXPECT_EQ(BringInside(onSecond, both).left, 2500);
    const WindowRect back = BringInside(onSecond, one);
    EXPECT_TRUE(Inside({back.left, back.top, 363, 480}, one[0])) << back.left << "," << back.top;
    EXPECT_EQ(back.left, 800 - 363);
    // Off every screen in every direction: onto the nearest.
    EXPECT_EQ(BringInside({-5000, -5000, 100, 50}, both).left, 0);
    EXPECT_EQ(BringInside({-5000, -5000, 100, 50}, both).top, 0);
    EXPECT_EQ(BringInside({9000, 400, 100, 50}, both).left, 1920 + 1280 - 100);
    // No screens known: as stored.
    EXPECT_EQ(BringInside(onSecond, std::span<const WindowRect>{}).left, 2500);
}
