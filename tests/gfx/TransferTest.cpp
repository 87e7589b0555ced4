// Block transfer, stretch and plain copy between bitmaps, run once with every blend
// variant active.

#include <gtest/gtest.h>

#include "core/gfx/BlendRoutines.h"
#include "core/gfx/TDDBitmap32.h"

using namespace velmo;

namespace {

class TransferTest : public ::testing::TestWithParam<BlendRoutines> {
  protected:
    TransferTest() : pin_(GetParam()) {}

    // A bitmap filled with one colour.
    static void Fill(TDDBitmap32& bitmap, int w, int h, TColor32 color) {
        bitmap.SetSize(w, h);
        bitmap.Clear(color);
    }

  private:
    ScopedBlendRoutines pin_;
};

std::string RoutineName(const ::testing::TestParamInfo<BlendRoutines>& info) {
    return info.param.name;
}

}  // namespace

TEST_P(TransferTest, DrawToBlendsWithAlphaAndMasterOpacity) {
    TDDBitmap32 sprite, dst;
    Fill(sprite, 9, 2, 0x80FF0000);
    Fill(dst, 9, 2, 0xFF0000FF);
    int changes = 0;
    dst.OnChange = [&] { ++changes; };
    sprite.DrawTo(dst, 0, 0, sprite.Bounds());
    EXPECT_EQ(dst.Pixel(8, 1), 0xC0800080u);
    EXPECT_EQ(changes, 1);

    // The bitmap's own Opacity is the master opacity of the short form.
    Fill(sprite, 9, 2, 0xFFFF0000);
    Fill(dst, 9, 2, 0xFF000000);
    sprite.SetOpacity(0x17F);  // only the low byte, 127, counts
    sprite.DrawTo(dst, 0, 0, sprite.Bounds());
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF7F0000u);

    // An explicit opacity of 0 (low byte) draws nothing and notifies nobody.
    changes = 0;
    sprite.DrawTo(dst, 0, 0, sprite.Bounds(), 0x100);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF7F0000u);
    EXPECT_EQ(changes, 0);
}

TEST_P(TransferTest, DrawToClipsAgainstBothBitmaps) {
    TDDBitmap32 src(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixel(x, y, 0xFF000000u | (y * 16 + x));
    TDDBitmap32 dst(3, 3);

    // Source rectangle partly outside the source and destination partly outside dst: the
    // given top-left of the rectangle (-1, -1) lands on (0, 0).
    src.DrawTo(dst, 0, 0, TRect{-1, -1, 3, 3});
    EXPECT_EQ(dst.Pixel(0, 0), 0u);                  // source pixel (-1, -1) is absent
    EXPECT_EQ(dst.Pixel(1, 1), 0xFF000000u);         // source (0, 0)
    EXPECT_EQ(dst.Pixel(2, 2), 0xFF000000u | 0x11);  // source (1, 1)

    // Negative destination: the part that lands inside.
    dst.Clear(0);
    src.DrawTo(dst, -2, -1, src.Bounds());
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF000000u | 0x12);  // source (2, 1)
    EXPECT_EQ(dst.Pixel(1, 2), 0xFF000000u | 0x33);  // source (3, 3)
    EXPECT_EQ(dst.Pixel(2, 0), 0u);

    // Nothing at all: beyond dst's width, a source rectangle outside the source, an
    // empty source or destination.
    int changes = 0;
    dst.Clear(0x11111111);
    dst.OnChange = [&] { ++changes; };
    src.DrawTo(dst, 3, 0, src.Bounds());
    src.DrawTo(dst, 0, 0, TRect{4, 0, 8, 4});
    src.DrawTo(dst, 0, 0, TRect{2, 2, 2, 5});
    TDDBitmap32 empty;
    empty.DrawTo(dst, 0, 0, TRect{0, 0, 3, 3});
    src.DrawTo(empty, 0, 0, src.Bounds());
    EXPECT_EQ(changes, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(dst.Pixel(x, y), 0x11111111u);
}

TEST_P(TransferTest, DrawToOntoItselfUsesTheOriginalPixels) {
    TDDBitmap32 bitmap(6, 1);
    for (int x = 0; x < 6; ++x)
        bitmap.SetPixel(x, 0, 0xFF000000u | x);
    bitmap.DrawTo(bitmap, 1, 0, TRect{0, 0, 5, 1});
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(bitmap.Pixel(x, 0), 0xFF000000u | (x - 1));
}

TEST_P(TransferTest, StretchAtOwnSizeBlendsAndAtOtherSizesCopies) {
    TDDBitmap32 src, dst;
    Fill(src, 2, 2, 0x80FF0000);

    Fill(dst, 4, 4, 0xFF0000FF);
    src.StretchDrawTo(dst, TRect{1, 1, 3, 3}, 255);  // own size: block transfer
    EXPECT_EQ(dst.Pixel(1, 1), 0xC0800080u);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF0000FFu);

    Fill(dst, 4, 4, 0xFF0000FF);
    src.StretchDrawTo(dst, TRect{0, 0, 4, 4}, 255);  // other size: copied, alpha included
    EXPECT_EQ(dst.Pixel(3, 3), 0x80FF0000u);

    Fill(dst, 4, 4, 0xFF0000FF);
    Fill(src, 2, 2, 0xFFFF0000);
    src.StretchDrawTo(dst, TRect{0, 0, 4, 4}, 127);  // below 255: blended
    EXPECT_EQ(dst.Pixel(2, 1), 0xFF7F0080u);

    // Opacity 0 and a destination rectangle outside dst draw nothing.
    Fill(dst, 4, 4, 0xFF0000FF);
    src.StretchDrawTo(dst, TRect{0, 0, 4, 4}, 0);
    src.StretchDrawTo(dst, TRect{4, 4, 8, 8}, 255);
    EXPECT_EQ(dst.Pixel(3, 3), 0xFF0000FFu);
}

TEST_P(TransferTest, StretchMapsToTheNearestSourcePixel) {
    TDDBitmap32 src(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.SetPixel(x, y, 0xFF000000u | (y << 4) | x);
    TDDBitmap32 dst(8, 5);

    // Columns k * 3 / 7 for k = 0 .. 6: 0 0 0 1 1 2 2; rows k * 2 / 3: 0 0 1. The
    // destination rectangle starts left of dst, so the clip begins at k = 1.
    src.StretchDrawTo(dst, TRect{-1, 1, 6, 4}, 255);
    const int columns[] = {0, 0, 1, 1, 2, 2};  // dst x = 0 .. 5 is k = 1 .. 6
    const int rows[] = {0, 0, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(dst.Pixel(i, 1 + j), 0xFF000000u | (rows[j] << 4) | columns[i])
                << i << "," << j;
    EXPECT_EQ(dst.Pixel(6, 1), 0u);
    EXPECT_EQ(dst.Pixel(0, 0), 0u);
    EXPECT_EQ(dst.Pixel(0, 4), 0u);

    // A one-pixel-wide target takes the middle column (0 + 3 - 1) div 2 = 1.
    TDDBitmap32 narrow(1, 2);
    src.StretchDrawTo(narrow, TRect{0, 0, 1, 2}, 255);
    EXPECT_EQ(narrow.Pixel(0, 0), 0xFF000001u);
    EXPECT_EQ(narrow.Pixel(0, 1), 0xFF000011u);
}

TEST_P(TransferTest, CopyReplacesPixelsAlphaIncluded) {
    TDDBitmap32 src(2, 2), dst(3, 3);
    src.Clear(0x10203040);
    dst.Clear(0xFFFFFFFF);
    src.CopyTo(dst, 2, 2, src.Bounds());
    EXPECT_EQ(dst.Pixel(2, 2), 0x10203040u);
    EXPECT_EQ(dst.Pixel(1, 1), 0xFFFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(AllVariants, TransferTest,
                         ::testing::ValuesIn(SupportedBlendRoutines().begin(),
                                             SupportedBlendRoutines().end()),
                         RoutineName);
