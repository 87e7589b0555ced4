// The desktop lyrics' rules that need no display: how a line wraps, where the strip and
// its bar go, and when a stored strip position is taken back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/Settings.h"
#include "core/config/TDKConfig.h"
#include "core/lyrics/OutlinedText.h"
#include "core/lyrics/TextWrap.h"
#include "core/shell/DesktopLyricPlacement.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {

// Ten pixels a character, whatever the character (lead bytes counted).
double TenPerChar(std::string_view s) {
    double n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            n += 10;
    return n;
}

}  // namespace

namespace velmo {
// Found by the checks through argument-dependent lookup.
bool operator==(const WindowRect& a, const WindowRect& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}
}  // namespace velmo

TEST(TextWrapTest, BreaksWithinTheWidth) {
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {"你好世界", 100, {"你好世界"}},
        {"一二三四五六七", 30, {"一二三", "四五六", "七"}},
        {"ab cd ef", 50, {"ab cd", "ef"}},  // the space after "cd" does not push it down
        {"ab cd ef", 40, {"ab", "cd", "ef"}},
        {"abcdefgh", 30, {"abc", "def", "gh"}},  // a word wider than the line is cut
        {"I love 你们的歌", 80, {"I love 你", "们的歌"}},
        {"love你", 30, {"lov", "e你"}},
        {"ab     cd", 30, {"ab", "cd"}},  // spaces at a break are dropped
        {"ab\ncd", 100, {"ab", "cd"}},
        {"ab\r\n\ncd", 100, {"ab", "", "cd"}},
        {"你好", 5, {"你", "好"}},  // never fewer than one character a line
        {"", 100, {}},
        {"\xff\xfe", 10, {"\xff", "\xfe"}},  // broken UTF-8 still moves on
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(c.text, c.width, TenPerChar), c.lines) << c.text << " in " << c.width;
}

TEST(TextWrapTest, ALineThatFitsIsMeasuredOnce) {
    int calls = 0;
    const auto counting = [&](std::string_view s) {
        ++calls;
        return TenPerChar(s);
    };
    EXPECT_EQ(WrapText("四十个字的一行歌词", 1000, counting).size(), 1u);
    EXPECT_EQ(calls, 1);
}

TEST(DesktopLyricPlacementTest, StripAboveTheTaskbarAndBarOverIt) {
    // A 1920 × 1080 screen with a 40-pixel taskbar at the bottom, and the same screen to
    // the right of another one with its taskbar at the top.
    EXPECT_EQ(PlaceLyricStrip({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 100),
              (WindowRect{25, 940, 1870, 100}));
    EXPECT_EQ(PlaceLyricStrip({1920, 0, 1920, 1080}, {1920, 40, 1920, 1040}, 100),
              (WindowRect{1945, 980, 1870, 100}));
    EXPECT_EQ(PlaceLyricButtonBar({25, 940, 1870, 80}, {0, 0, 1920, 1040}),
              (WindowRect{560, 915, 800, 85}));
    EXPECT_EQ(PlaceLyricButtonBar({25, 940, 1870, 80}, {0, 0, 1366, 728}).left, 283);
}

// A stored place is taken back inside a screen's work area: one that reaches off it, or
// lies on a screen that has gone, comes back in (never off every screen, as it once did).
TEST(DesktopLyricPlacementTest, StoredPositionIsBroughtInsideAScreen) {
    // Two screens side by side; the second is shorter, a panel takes 40 rows of the first.
    const std::vector<WindowRect> areas{{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    struct Case {
        StripPosition stored;
        StripPosition expected;
    } cases[] = {
        {{25, 940}, {25, 940}},       // inside: kept
        {{1945, 500}, {1920, 500}},   // mostly on the second screen: its left edge
        {{5000, 500}, {1920, 500}},   // right of every screen: the nearest one
        {{-1860, 500}, {0, 500}},     // almost wholly left of the first
        {{100, 1070}, {50, 960}},     // below the work area: just above the panel
        {{2000, 1030}, {1920, 944}},  // below the shorter second screen
        {{100, -400}, {50, 0}},       // above every screen
    };
    for (const Case& c : cases) {
        const auto got = RestorableStripPosition(c.stored, 1870, 80, areas);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected) << c.stored.left << "," << c.stored.top;
    }
    EXPECT_EQ(RestorableStripPosition(std::nullopt, 1870, 80, areas), std::nullopt);
}

TEST(StripPositionSettingTest, RoundTripAndUnreadableValues) {
    test::TempDir dir;
    const std::string file = dir.file("Velmo.xml");
    {
        TDKConfig config(file, kConfigRoot);
        EXPECT_EQ(ReadStripPosition(config), std::nullopt) << "never stored";
        WriteStripPosition(config, {-300, 912});
    }
    {
        TDKConfig config(file, kConfigRoot);
        EXPECT_EQ(ReadStripPosition(config), (StripPosition{-300, 912}));
        config.WriteString("Window/DLRC", "TOP", "abc");
    }
    TDKConfig config(file, kConfigRoot);
    EXPECT_EQ(ReadStripPosition(config), std::nullopt);
}

TEST(OutlinedTextTest, GradientMirrorsEveryPeriod) {
    const std::uint32_t begin = 0xFF000000, end = 0xFFC80064;  // black to (200, 0, 100)
    struct Case {
        int y;
        std::uint32_t colour;
    } cases[] = {
        {5, 0xFF030001},                     // the first row's centre lies 1/80 of the way
        {4, 0xFF030001},                     // above the origin the colours mirror back
        {24, 0xFF620031},                    // half way
        {44, 0xFFC60063},                    // the last row before the end
        {45, 0xFFC60063},                    // the first row past it: on the way back
        {84, 0xFF030001}, {85, 0xFF030001},  // and forth again
    };
    for (const Case& c : cases) {
        const std::uint32_t got = MirroredGradientAt(c.y, 5, 40, begin, end);
        for (int shift : {0, 8, 16, 24})  // a rounding apart at most
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.colour >> shift) & 0xFF), 1)
                << "row " << c.y;
    }
    EXPECT_EQ(MirroredGradientAt(7, 5, 0, begin, end), begin);
}

TEST(OutlinedTextTest, PenReachesOneAndAHalfPixelsOutside) {
    // An 8 x 8 square of full coverage with a half-covered column on its left, in a
    // 20 x 20 picture; white fill, opaque blue outline.
    constexpr int kSize = 20;
    std::vector<std::uint8_t> coverage(kSize * kSize, 0);
    for (int y = 6; y < 14; ++y) {
        coverage[y * kSize + 5] = 128;
        for (int x = 6; x < 14; ++x)
            coverage[y * kSize + x] = 255;
    }
    std::vector<std::uint32_t> rows(kSize, 0xFFFFFFFF);
    std::vector<std::uint32_t> out(kSize * kSize, 0xDEADBEEF);
    ComposeOutlinedText(coverage.data(), kSize, kSize, kSize, rows, 0xFF0000FF, out.data(), kSize);
    const auto at = [&](int x, int y) { return out[y * kSize + x]; };
    EXPECT_EQ(at(9, 9), 0xFFFFFFFFu) << "inside: the fill";
    EXPECT_EQ(at(9, 14), 0xFF0000FFu) << "one pixel below: the pen";
    EXPECT_EQ(at(9, 15) >> 24, 127u) << "two below: half the pen";
    EXPECT_EQ(at(9, 16), 0u) << "three below: nothing";
    EXPECT_EQ(at(14, 14) >> 24, 255u) << "the corner, 1.41 away";
    EXPECT_EQ(at(4, 9), 0xFF0000FFu) << "beside the half-covered column";
    // The half-covered column: half white over the blue pen.
    EXPECT_EQ(at(5, 9), 0xFF8080FFu);
    EXPECT_EQ(at(0, 0), 0u);
}
