// Bitmaps of more than one pixel a unit (a skin's "@2x" images and the pictures composed
// from them): the transfers and FillRect place skin units, a source of another scale is
// resampled, and at scale 1 nothing changes.

#include <gtest/gtest.h>

#include "core/gfx/TDDBitmap32.h"

using namespace velmo;

namespace {

// A bitmap of `w` × `h` units at `scale`, one colour.
void Make(TDDBitmap32& b, int w, int h, int scale, TColor32 color) {
    b.SetSize(w * scale, h * scale);
    b.SetScale(scale);
    b.Clear(color);
}

}  // namespace

TEST(ScaledTransfer, UnitsArePlacedAsPixelsOfTheScale) {
    TDDBitmap32 sprite;
    Make(sprite, 4, 2, 2, 0xFF0000FF);
    // The second unit column of the sprite red, as a 2x image draws it.
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            sprite.SetPixel(x, y, 0xFFFF0000);
    EXPECT_EQ(sprite.UnitWidth(), 4);
    EXPECT_EQ(sprite.UnitHeight(), 2);
    TDDBitmap32 frame;
    Make(frame, 10, 10, 2, 0xFF000000);
    sprite.DrawTo(frame, 3, 5, RectXYWH(1, 0, 2, 2));
    EXPECT_EQ(frame.Pixel(5, 9), 0xFF000000u);   // unit (2, 4): left alone
    EXPECT_EQ(frame.Pixel(6, 10), 0xFFFF0000u);  // unit (3, 5): the sprite's unit (1, 0)
    EXPECT_EQ(frame.Pixel(7, 13), 0xFFFF0000u);
    EXPECT_EQ(frame.Pixel(8, 10), 0xFF0000FFu);   // unit (4, 5): the sprite's unit (2, 0)
    EXPECT_EQ(frame.Pixel(10, 10), 0xFF000000u);  // unit (5, 5): beyond the part
    frame.FillRect(0, 0, 1, 1, 0xFF00FF00);
    EXPECT_EQ(frame.Pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(frame.Pixel(2, 0), 0xFF000000u);
    TDDBitmap32 copy;
    copy.Assign(&frame);
    EXPECT_EQ(copy.Scale(), 2);
}

TEST(ScaledTransfer, ASourceOfAnotherScaleIsResampledSmoothly) {
    // A 1x image on a 2x picture (a skin missing one @2x image): each unit covers four
    // pixels, and a hard edge becomes a blend, not a step of two pixels.
    TDDBitmap32 plain;
    Make(plain, 2, 1, 1, 0xFF000000);
    plain.SetPixel(1, 0, 0xFFFFFFFF);
    TDDBitmap32 dense;
    Make(dense, 2, 1, 2, 0xFF808080);
    plain.CopyTo(dense, 0, 0, plain.UnitBounds());
    EXPECT_EQ(dense.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(dense.Pixel(3, 1), 0xFFFFFFFFu);
    const std::uint32_t inner = dense.Pixel(1, 0) & 0xFF;
    EXPECT_GT(inner, 0u);
    EXPECT_LT(inner, 0xFFu);
    // A 2x picture copied into a 1x one (a backdrop for a control drawn at 1x): the mean
    // of each unit's pixels.
    TDDBitmap32 down;
    Make(down, 2, 1, 1, 0);
    Make(dense, 2, 1, 2, 0xFF000000);
    dense.SetPixel(2, 0, 0xFFFFFFFF);
    dense.SetPixel(3, 1, 0xFFFFFFFF);
    dense.CopyTo(down, 0, 0, dense.UnitBounds());
    EXPECT_EQ(down.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(down.Pixel(1, 0), 0xFF808080u);
    // Transparent pixels lend no colour to their neighbours.
    TDDBitmap32 edge;
    Make(edge, 1, 1, 2, 0);
    edge.SetPixel(0, 0, 0xFFFF0000);
    Make(down, 1, 1, 1, 0);
    edge.CopyTo(down, 0, 0, edge.UnitBounds());
    EXPECT_EQ(down.Pixel(0, 0), 0x40FF0000u);
}

TEST(ScaledTransfer, StretchAndBlendKeepTheirRulesInUnits) {
    TDDBitmap32 image;
    Make(image, 2, 2, 2, 0x80FF0000);
    TDDBitmap32 frame;
    Make(frame, 4, 4, 2, 0xFF0000FF);
    // At its own size the stretch is the blended transfer.
    image.StretchDrawTo(frame, RectXYWH(1, 1, 2, 2), 255);
    EXPECT_EQ(frame.Pixel(2, 2), 0xC0800080u);
    EXPECT_EQ(frame.Pixel(1, 1), 0xFF0000FFu);
    // At another size it replaces the pixels it covers, in the frame's units.
    image.StretchDrawTo(frame, RectXYWH(0, 0, 4, 1), 255);
    EXPECT_EQ(frame.Pixel(7, 1), 0x80FF0000u);
    EXPECT_EQ(frame.Pixel(7, 2), 0xFF0000FFu);
}
