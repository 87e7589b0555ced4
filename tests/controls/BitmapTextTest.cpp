// Text on bitmaps and the bridge between TDDBitmap32 and QImage.

#include <gtest/gtest.h>
#include <QPainter>

#include "controls/ControlTestSupport.h"
#include "ui/gfx/BitmapImage.h"
#include "ui/gfx/TDDBitmapEx32.h"

using namespace velmo;

// The 8 x 8 bitmap's measure is the one-line reference here; the empty bitmap must come out
// exactly twice as tall and two pixels wider for the same "ab\r\ncd".
TEST(BitmapText, EmptyBitmapsCountLineBreaks) {
    TDDBitmapEx32 sized(8, 8);
    TDDBitmapEx32 empty;
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    sized.SetFont(font);
    empty.SetFont(font);
    const std::string text = "ab\r\ncd";
    const QSize line = sized.TextSize(text);
    const QSize measured = empty.TextSize(text);
    EXPECT_GT(line.width(), 0);
    EXPECT_EQ(measured.height(), 2 * line.height());
    EXPECT_EQ(measured.width(), line.width() + 2);
    EXPECT_EQ(empty.TextSize("abc"), sized.TextSize("abc"));  // no break: the same
    EXPECT_EQ(sized.TextWidth("abc"), sized.TextSize("abc").width());
}

TEST(BitmapText, DrawTextWritesInTheFontColourWithoutABackground) {
    TDDBitmapEx32 bitmap(60, 30);
    bitmap.Clear(0xFF00FF00);
    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    bitmap.SetFont(font);
    // The font colour takes red in the low byte, so 0x0000FF reaches the pixels as 0xFFFF0000.
    bitmap.SetFontColor(0x0000FF);  // red
    int changes = 0;
    // DrawText must raise OnChange exactly once for the whole string.
    bitmap.OnChange = [&] { ++changes; };
    bitmap.DrawText(2, 10, "H");
    EXPECT_EQ(changes, 1);

    // Only exact red pixels count, so antialiased edges are left out; a bound of more than 10 is
    // enough for the H's strokes.
    int inked = 0, untouchedAbove = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const TColor32 p = bitmap.Pixel(x, y);
            if (p == 0xFFFF0000)
                ++inked;
            if (y < 10 && p == 0xFF00FF00)
                ++untouchedAbove;
        }
    EXPECT_GT(inked, 10);                          // solid strokes of the H in red
    // All 600 pixels of rows 0 to 9 are untouched, so y = 10 is the top of the text cell, not its
    // baseline.
    EXPECT_EQ(untouchedAbove, 60 * 10);            // the text cell starts at y = 10
    EXPECT_EQ(bitmap.Pixel(59, 29), 0xFF00FF00u);  // no background box
}

TEST(BitmapImage, WrapSharesPixelsAndScreenCopiesIgnoreAlpha) {
    TDDBitmap32 bitmap(4, 4);
    // The same address proves the QImage wraps the bitmap's buffer without copying it, so writes
    // through it reach the bitmap.
    QImage view = WrapAsQImage(bitmap);
    ASSERT_EQ(view.constBits(), reinterpret_cast<const uchar*>(bitmap.Bits()));
    view.setPixel(1, 1, 0x80123456);
    EXPECT_EQ(bitmap.Pixel(1, 1), 0x80123456u);

    QImage screen(4, 4, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        // The pixel written through the view is 0x80123456, and the white screen must not show
        // through it.
        DrawToDC(bitmap, painter, 0, 0);
    }
    EXPECT_EQ(screen.pixel(1, 1), 0xFF123456u);  // colour as is, alpha ignored
    EXPECT_EQ(screen.pixel(0, 0), 0xFF000000u);  // transparent black shows black

    // ToQImage keeps the alpha that DrawToDC drops.
    EXPECT_EQ(ToQImage(bitmap).pixel(1, 1), 0x80123456u);
}

TEST(BitmapImage, AssigningAQImage) {
    QImage opaque(2, 1, QImage::Format_RGB32);
    opaque.setPixel(0, 0, 0xFF0000FF);
    opaque.setPixel(1, 0, 0xFF112233);
    TDDBitmap32 bitmap;
    // A pixel matching the transparent colour keeps its colour with alpha 0: 0xFF0000FF becomes
    // 0x000000FF, while 0xFF112233 stays as it is.
    AssignFromQImage(bitmap, opaque, QRgb(0x000000FF));  // blue is the transparent colour
    EXPECT_EQ(bitmap.Pixel(0, 0), 0x000000FFu);
    EXPECT_EQ(bitmap.Pixel(1, 0), 0xFF112233u);

    QImage withAlpha(1, 1, QImage::Format_ARGB32);
    withAlpha.setPixel(0, 0, 0x40FFFFFF);
    // Without a transparent colour, the alpha of an ARGB image is kept as is.
    AssignFromQImage(bitmap, withAlpha);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0x40FFFFFFu);
}
