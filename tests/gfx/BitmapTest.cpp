// TDDBitmap32 itself: size rules, change notification, copying and persistence, the
// primitive drawing operations and the colour helpers.

#include <gtest/gtest.h>

#include "core/gfx/Color32.h"
#include "core/gfx/GfxError.h"
#include "core/gfx/TDDBitmap32.h"

using namespace velmo;

namespace {

// Counts the notifications a bitmap sends.
struct Notifications {
    int changes = 0;
    int resizes = 0;
    // Replaces any handlers the bitmap had. The lambdas capture this, so the counter must outlive
    // the bitmap's use of them.
    void Watch(TDDBitmap32& bitmap) {
        bitmap.OnChange = [this] { ++changes; };
        bitmap.OnResize = [this] { ++resizes; };
    }
};

}  // namespace

// A default bitmap is empty with opacity 255. SetSize returns whether the size changed and, when
// it did, fires OnChange and OnResize once each.
TEST(Bitmap, SizeRules) {
    TDDBitmap32 bitmap;
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.Opacity(), 255u);
    Notifications seen;
    seen.Watch(bitmap);

    EXPECT_TRUE(bitmap.SetSize(3, 2));
    EXPECT_FALSE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.Pixel(2, 1), 0u);  // fresh pixels are transparent black
    EXPECT_EQ(seen.changes, 1);
    EXPECT_EQ(seen.resizes, 1);

    EXPECT_FALSE(bitmap.SetSize(3, 2));  // unchanged: nothing happens
    EXPECT_EQ(seen.changes, 1);

    bitmap.SetPixel(0, 0, 0xFF112233);
    bitmap.SetWidth(4);  // any size change discards the old pixels
    EXPECT_EQ(bitmap.Width(), 4);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0u);

    // Negative sizes count as 0; a 0 x 10 bitmap has no storage and is empty.
    EXPECT_TRUE(bitmap.SetSize(-5, 10));
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 10);
    EXPECT_TRUE(bitmap.IsEmpty());
    // With zero width there is no pixel storage, so Bits() is null even though the height is 10.
    EXPECT_EQ(bitmap.Bits(), nullptr);

    // MakeEmpty resets the height too, not only the storage.
    bitmap.MakeEmpty();
    EXPECT_EQ(bitmap.Height(), 0);
}

// Inside BeginUpdate and EndUpdate nothing is notified, and the closing EndUpdate sends nothing
// either; Changed() has to announce the batch.
TEST(Bitmap, ChangeNotificationAndUpdateBrackets) {
    TDDBitmap32 bitmap(2, 2);
    Notifications seen;
    seen.Watch(bitmap);
    bitmap.BeginUpdate();
    bitmap.Clear(0xFF000000);
    bitmap.SetOpacity(100);
    bitmap.EndUpdate();  // does not notify by itself
    EXPECT_EQ(seen.changes, 0);
    bitmap.Changed();
    EXPECT_EQ(seen.changes, 1);

    bitmap.SetOpacity(100);  // same value: no notification
    EXPECT_EQ(seen.changes, 1);

    // With the count already back at zero, another EndUpdate throws GfxError with this exact text
    // and leaves the count at zero instead of going negative.
    try {
        bitmap.EndUpdate();
        FAIL() << "an unpaired EndUpdate must raise";
    } catch (const GfxError& error) {
        EXPECT_STREQ(error.what(), "Unpaired TDDNotifiablePersistent.EndUpdate");
    }
    EXPECT_EQ(bitmap.UpdateCount(), 0);
}

// Assign copies width, height, pixels and opacity. Going from 5 x 5 to 2 x 1 yields exactly one
// change and one resize.
TEST(Bitmap, AssignCopiesSizePixelsAndOpacity) {
    TDDBitmap32 source(2, 1);
    source.SetPixel(1, 0, 0x80FEDCBA);
    source.SetOpacity(77);
    TDDBitmap32 copy(5, 5);
    Notifications seen;
    seen.Watch(copy);
    copy.Assign(&source);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_EQ(copy.Height(), 1);
    EXPECT_EQ(copy.Pixel(1, 0), 0x80FEDCBAu);
    EXPECT_EQ(copy.Opacity(), 77u);
    EXPECT_EQ(seen.changes, 1);  // one notification for the whole assignment
    EXPECT_EQ(seen.resizes, 1);

    // A null source empties the target.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.IsEmpty());
}

// Whatever size the target had, it ends with the loaded pixels, notified once, and keeps
// its own opacity; the loaded bitmap is left empty.
TEST(Bitmap, TakeImageMovesSizeAndPixelsButNotOpacity) {
    // Each row is a starting size and its expected resize count: only the 3 x 2 target already
    // matches the loaded size and sees no resize.
    const struct { int width, height, resizes; } targets[] = {{0, 0, 1}, {3, 2, 0}, {7, 9, 1}};
    for (const auto& t : targets) {
        // The width alone labels a failure; it differs in every row.
        SCOPED_TRACE(t.width);
        TDDBitmap32 loaded(3, 2);
        loaded.SetPixel(2, 1, 0x80FEDCBA);
        loaded.SetOpacity(10);
        TDDBitmap32 target(t.width, t.height);
        target.SetOpacity(77);
        Notifications seen;
        seen.Watch(target);
        target.TakeImage(loaded);
        EXPECT_EQ(target.Width(), 3);
        EXPECT_EQ(target.Height(), 2);
        EXPECT_EQ(target.Pixel(2, 1), 0x80FEDCBAu);
        EXPECT_EQ(target.Pixel(0, 0), 0u);
        EXPECT_EQ(target.Opacity(), 77u);
        EXPECT_EQ(seen.changes, 1);
        EXPECT_EQ(seen.resizes, t.resizes);
        EXPECT_TRUE(loaded.IsEmpty());
    }
    // Taking an empty image empties a non-empty target.
    TDDBitmap32 empty;
    TDDBitmap32 target(4, 4);
    target.TakeImage(empty);
    EXPECT_TRUE(target.IsEmpty());
}

// SaveData writes width and height as 4-byte little-endian integers, then width × height 4-byte
// pixels: 8 + 2 × 2 × 4 = 24 bytes.
TEST(Bitmap, DataRoundTripAndTruncatedData) {
    TDDBitmap32 bitmap(2, 2);
    bitmap.SetPixel(0, 0, 0x01020304);
    bitmap.SetPixel(1, 1, 0xFFEEDDCC);
    const std::string data = bitmap.SaveData();
    ASSERT_EQ(data.size(), 8u + 16u);
    EXPECT_EQ(data.substr(0, 8), std::string("\x02\0\0\0\x02\0\0\0", 8));
    EXPECT_EQ(data.substr(8, 4), "\x04\x03\x02\x01");  // pixel bytes B, G, R, A

    TDDBitmap32 loaded;
    loaded.LoadData(data);
    EXPECT_EQ(loaded.Pixel(1, 1), 0xFFEEDDCCu);
    EXPECT_EQ(loaded.Pixel(0, 0), 0x01020304u);

    TDDBitmap32 untouched(1, 1);
    // Cut at 20 bytes the data lacks the last pixel, and two bytes lack even the header. Both
    // throw, and the failed loads leave the bitmap at 1 x 1.
    EXPECT_THROW(untouched.LoadData(data.substr(0, 20)), GfxError);
    EXPECT_THROW(untouched.LoadData("\x01\0"), GfxError);
    EXPECT_EQ(untouched.Width(), 1);
}

TEST(Bitmap, FillsAndLinesCoverExactlyTheirPixels) {
    TDDBitmap32 bitmap(5, 4);
    bitmap.FillRect(0, 0, 5, 4, 0xFF0000FF);  // the whole bitmap
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(bitmap.Pixel(x, y), 0xFF0000FFu);

    bitmap.Clear(0);
    // The arguments are left, top, right and bottom, so this fills x 1 to 2 on row 1 only: two
    // pixels.
    bitmap.FillRect(1, 1, 3, 2, 7);  // right and bottom exclusive
    EXPECT_EQ(bitmap.Pixel(1, 1), 7u);
    EXPECT_EQ(bitmap.Pixel(2, 1), 7u);
    EXPECT_EQ(bitmap.Pixel(3, 1), 0u);
    EXPECT_EQ(bitmap.Pixel(1, 2), 0u);

    bitmap.Clear(0);
    // DrawHorzLine takes x1, x2 and then y; DrawVertLine takes x, y1 and then y2.
    bitmap.DrawHorzLine(0, 3, 4, 9);  // both ends included: a whole row
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(bitmap.Pixel(x, 3), 9u);
    bitmap.DrawVertLine(0, 2, 1, 5);  // y2 < y1: nothing
    EXPECT_EQ(bitmap.Pixel(0, 2), 0u);
    // Column 4 from row 0 to row 2 inclusive; row 3 keeps the 9 of the horizontal line.
    bitmap.DrawVertLine(4, 0, 2, 5);
    EXPECT_EQ(bitmap.Pixel(4, 0), 5u);
    EXPECT_EQ(bitmap.Pixel(4, 2), 5u);
    EXPECT_EQ(bitmap.Pixel(4, 3), 9u);

    // FillAlpha replaces only the top byte of every pixel and keeps the colour bits: 5 becomes
    // 0x40000005.
    bitmap.FillAlpha(0x40);
    EXPECT_EQ(bitmap.Pixel(4, 0), 0x40000005u);
    EXPECT_EQ(bitmap.Pixel(1, 1), 0x40000000u);
}

// Every primitive clips to the bitmap: the fill covers row 0, the horizontal line row 1 and the
// vertical line column 2. The two out-of-range SetPixel calls change nothing. The diagonal from
// (-5, -5) then overwrites (0, 0), (1, 1) and (2, 2).
TEST(Bitmap, PrimitivesDropWhatLiesOutside) {
    TDDBitmap32 bitmap(3, 3);
    bitmap.FillRect(-10, -10, 100, 1, 1);
    bitmap.DrawHorzLine(-4, 1, 50, 2);
    bitmap.DrawVertLine(2, -3, 40, 3);
    bitmap.SetPixel(3, 0, 4);
    bitmap.SetPixel(-1, 2, 4);
    bitmap.DrawLine(-5, -5, 10, 10, 5, true);
    EXPECT_EQ(bitmap.Pixel(0, 0), 5u);  // the diagonal passes through
    EXPECT_EQ(bitmap.Pixel(1, 0), 1u);
    EXPECT_EQ(bitmap.Pixel(0, 1), 2u);
    EXPECT_EQ(bitmap.Pixel(2, 2), 5u);
    EXPECT_EQ(bitmap.Pixel(2, 0), 3u);
    // On an empty bitmap drawing changes nothing and the bitmap stays empty.
    TDDBitmap32 empty;
    empty.FillRect(0, 0, 5, 5, 1);
    empty.DrawLine(0, 0, 4, 4, 1, true);
    EXPECT_TRUE(empty.IsEmpty());
}

// DrawLine steps from (x1, y1) towards (x2, y2) and plots the end only when includeLast is set.
// Halfway points fall on the start's side: from (0, 0) to (4, 2), x = 1 stays on row 0 and x = 3
// on row 1.
TEST(Bitmap, LinesLeaveOutTheEndUnlessAsked) {
    struct Case {
        int x1, y1, x2, y2;
        bool includeLast;
        std::vector<std::pair<int, int>> plotted;
    } cases[] = {
        {0, 0, 0, 3, false, {{0, 0}, {0, 1}, {0, 2}}},
        {0, 3, 0, 0, false, {{0, 3}, {0, 2}, {0, 1}}},  // drawn from the far side
        {0, 1, 3, 1, true, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {3, 1, 0, 1, false, {{1, 1}, {2, 1}, {3, 1}}},
        {0, 0, 4, 2, false, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0, 4, 2, true, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {4, 4, 2, 0, false, {{4, 4}, {4, 3}, {3, 2}, {3, 1}}},
        {2, 2, 2, 2, true, {{2, 2}}},
        {2, 2, 2, 2, false, {}},
    };
    for (const Case& c : cases) {
        TDDBitmap32 bitmap(5, 5);
        bitmap.DrawLine(c.x1, c.y1, c.x2, c.y2, 1, c.includeLast);
        std::vector<std::pair<int, int>> plotted;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                if (bitmap.Pixel(x, y) == 1)
                    plotted.emplace_back(x, y);
        // Both lists are sorted row by row, so the comparison ignores plotting order.
        std::sort(plotted.begin(), plotted.end(), [](auto a, auto b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        auto expected = c.plotted;
        std::sort(expected.begin(), expected.end(), [](auto a, auto b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        EXPECT_EQ(plotted, expected) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

// LineTo draws from the pen with the end excluded and moves the pen there; a line to the pen's own
// point plots nothing.
TEST(Bitmap, LineToMovesThePenAndPlotsNothingForTheSamePoint) {
    TDDBitmap32 bitmap(4, 4);
    bitmap.MoveTo(1, 1);
    bitmap.LineTo(1, 1, 0xFFFFFFFF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bitmap.Pixel(x, y), 0u);
    bitmap.LineTo(3, 1, 0xFFFFFFFF);
    EXPECT_EQ(bitmap.PenX(), 3);
    EXPECT_EQ(bitmap.Pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(3, 1), 0u);
}

// ColorToColor32 swaps the first and third bytes and sets alpha to FF; Color32ToColor swaps them
// back and clears the alpha. A value carrying kSystemColorFlag is looked up as a system colour,
// and an unknown index gives opaque black.
TEST(Color32, Helpers) {
    EXPECT_EQ(ColorToColor32(0x00332211), 0xFF112233u);
    EXPECT_EQ(Color32ToColor(0x80112233), 0x00332211u);
    EXPECT_EQ(ColorToColor32(clBtnFace), 0xFFF0F0F0u);  // a system colour is resolved
    EXPECT_EQ(ColorToColor32(clWindow), 0xFFFFFFFFu);
    EXPECT_EQ(ColorToColor32(kSystemColorFlag | 200), 0xFF000000u);  // unknown index
    EXPECT_EQ(AlphaOf(0xC0123456), 0xC0u);
    // The alpha argument is clamped to 0 through 255 before it replaces the top byte.
    EXPECT_EQ(WithAlpha(0x11223344, 300), 0xFF223344u);
    EXPECT_EQ(WithAlpha(0x11223344, -1), 0x00223344u);
    // The results match applying the upper bound first and the lower bound last.
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-1, 0, 3), 0);
    EXPECT_EQ(Clamp(2, 5, 3), 5);  // lo wins when the bounds cross
}
