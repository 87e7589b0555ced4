// The window frame: pieces painted into the form's background, the shape cut from the
// corners, and both following a resize.

#include <gtest/gtest.h>
#include <QTest>

#include "controls/ControlTestSupport.h"
#include "ui/controls/TDDButton.h"
#include "ui/forms/TDDFormEx.h"
#include "ui/forms/TDDWindow.h"

using namespace velmo;
using velmo::test::AddPiece;
using velmo::test::ShownPixel;

namespace {

constexpr TColor32 kCorner = 0xFFFF0000;
constexpr TColor32 kEdge = 0xFF00FF00;
constexpr TColor32 kSide = 0xFF0000FF;

// A 20 x 20 frame image: 4 x 4 corners in red at its corners, a 1-pixel-wide top tile
// in green at (8, 0), a side tile in blue at (0, 8). The top-left corner's own top-left
// pixel is fully transparent and the one beside it has alpha 254.
void PaintFrameImage(TDDBitmap32& image) {
    image.SetSize(20, 20);
    image.Clear(0xFF808080);
    AddPiece(image, 0, 0, 4, 4, kCorner);
    AddPiece(image, 16, 0, 4, 4, kCorner);
    AddPiece(image, 0, 16, 4, 4, kCorner);
    AddPiece(image, 16, 16, 4, 4, kCorner);
    AddPiece(image, 8, 0, 1, 4, kEdge);
    AddPiece(image, 0, 8, 4, 2, kSide);
    image.SetPixel(0, 0, 0x00000000);
    image.SetPixel(1, 0, 0xFEFF0000);
    image.SetPixel(19, 19, 0x10FF0000);
}

class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form.resize(40, 30);
        frame = new TDDWindow(&form);
        frame->setEnabled(false);
        PaintFrameImage(frame->Image());
        FramePieces& p = frame->Pieces();
        p.TL = {0, 0, 4, 4};
        p.TR = {16, 0, 4, 4};
        p.BL = {0, 16, 4, 4};
        p.BR = {16, 16, 4, 4};
        p.SetTM({8, 0, 1, 4});
        p.SetBM({8, 0, 1, 4});
        p.SetLM({0, 8, 4, 2});
        p.RM = {0, 8, 4, 2};
        frame->SetColor(0x00FFFFFF);
        frame->BuildShape(true);
    }
    TDDFormEx form;
    TDDWindow* frame = nullptr;  // owned by the form
};

}  // namespace

TEST_F(FrameTest, PiecesAndInteriorArePaintedIntoTheBackground) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(frame->geometry(), form.rect());
    const TDDBitmap32& bg = form.Background();
    ASSERT_EQ(bg.Width(), 40);
    EXPECT_EQ(bg.Pixel(2, 2), kCorner);
    EXPECT_EQ(bg.Pixel(20, 1), kEdge);         // top tiles
    EXPECT_EQ(bg.Pixel(20, 28), kEdge);        // bottom tiles
    EXPECT_EQ(bg.Pixel(1, 10), kSide);         // left side
    EXPECT_EQ(bg.Pixel(38, 10), kSide);        // right side
    EXPECT_EQ(bg.Pixel(20, 15), 0xFFFFFFFFu);  // interior colour
    EXPECT_EQ(bg.Pixel(37, 27), kCorner);      // bottom-right corner over the tiles
    // Copies are plain: the transparent corner pixel is in the background as it is.
    EXPECT_EQ(bg.Pixel(0, 0), 0u);
    EXPECT_EQ(ShownPixel(form, 20, 1), 0xFF00FF00u);

    // A control on the form finds the frame behind it.
    auto* button = new TDDButton(&form);
    button->setGeometry(18, 0, 4, 4);
    button->show();
    EXPECT_EQ(ShownPixel(*button, 2, 1), 0xFF00FF00u);

    // After a resize the frame is painted at the new size.
    form.resize(60, 40);
    QTest::qWait(20);
    frame->repaint();
    EXPECT_EQ(form.Background().Width(), 60);
    EXPECT_EQ(form.Background().Pixel(58, 38), kCorner);
}

TEST_F(FrameTest, AControlPaintingBeforeTheFrameCopiesTheNewLook) {
    // Qt paints an opaque control without the frame under it, so a control may paint
    // after a new skin's colour or image came and before the frame painted again.
    auto* button = new TDDButton(&form);
    button->setGeometry(10, 10, 4, 4);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(ShownPixel(*button, 1, 1), 0xFFFFFFFFu);
    frame->SetColor(0x00000080);  // dark red, as skins write colours
    button->repaint();
    EXPECT_EQ(ShownPixel(*button, 1, 1), 0xFF800000u);
    EXPECT_EQ(form.SkinBackground()->Pixel(20, 15), 0xFF800000u);
    // A new image alone (same pieces, same colour) is a new look too.
    frame->Image().Clear(0xFF123456);
    frame->Image().LoadData(frame->Image().SaveData());
    EXPECT_EQ(form.SkinBackground()->Pixel(2, 2), 0xFF123456u);
}

TEST_F(FrameTest, OnlyFullyOpaqueCornerPixelsStayInTheShape) {
    form.show();
    const QRegion mask = form.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(1, 0)));    // alpha 254
    EXPECT_TRUE(mask.contains(QPoint(2, 0)));     // alpha 255
    EXPECT_FALSE(mask.contains(QPoint(39, 29)));  // bottom-right corner's pixel
    EXPECT_TRUE(mask.contains(QPoint(38, 29)));
    // Edge and interior pixels never take part, whatever their alpha.
    EXPECT_TRUE(mask.contains(QPoint(20, 15)));
    // The regions are moved, not rebuilt, when the window grows.
    form.resize(50, 35);
    EXPECT_FALSE(form.mask().contains(QPoint(49, 34)));
    EXPECT_TRUE(form.mask().contains(QPoint(39, 29)));
    frame->BuildShape(false);
    EXPECT_TRUE(form.mask().isEmpty());
    EXPECT_FALSE(frame->HasShape());
}

TEST_F(FrameTest, OverlappingCornerRegionsCancelOut) {
    // In a window narrower than two corners the top-left and top-right regions overlap;
    // a pixel cut by both stays in the window.
    form.resize(4, 30);
    frame->BuildShape(true);
    EXPECT_TRUE(form.mask().contains(QPoint(0, 0)) == false);
    // The top-right corner is opaque at its own (0, 0), so form (0, 0) is cut only once.
    frame->Image().SetPixel(16, 0, 0x00000000);
    frame->BuildShape(true);
    EXPECT_TRUE(form.mask().contains(QPoint(0, 0)));
}
