// The skinned sliders: the ghost-thumb drag of the main window's sliders, their drawing
// from tiles, the resize rule and the rotary knob.

#include <gtest/gtest.h>

#include "controls/ControlTestSupport.h"
#include "ui/controls/TDDSliderBlendEx.h"

using namespace velmo;
using velmo::test::AddPiece;
using velmo::test::SendMouse;
using velmo::test::ShownPixel;
using velmo::test::TestForm;

namespace {

constexpr QRgb kTileA = 0xFF102030;
constexpr QRgb kTileB = 0xFF405060;
constexpr QRgb kNormal = 0xFFFF0000;
constexpr QRgb kPressed = 0xFF00FF00;
constexpr QRgb kHover = 0xFF0000FF;

// A music slider like the main window's: horizontal, 200 x 10, a 10 x 10 thumb, Max 100.
// Its image holds TileA (0, 0, 20, 10), TileB (0, 10, 20, 10) and the thumb pictures at
// (20, 0) normal, (30, 0) pressed and (40, 0) highlighted.
class SliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TDDBitmap32 image(50, 20);
        AddPiece(image, 0, 0, 20, 10, kTileA);
        AddPiece(image, 0, 10, 20, 10, kTileB);
        AddPiece(image, 20, 0, 10, 10, kNormal);
        AddPiece(image, 30, 0, 10, 10, kPressed);
        AddPiece(image, 40, 0, 10, 10, kHover);
        slider = new TDDSliderBlendEx(&form);
        slider->setGeometry(0, 0, 200, 10);
        slider->SetTileA({0, 0, 20, 10});
        slider->SetTileB({0, 10, 20, 10});
        slider->SetNormalX(20);
        slider->SetPressedX(30);
        slider->SetHighlightedX(40);
        slider->SetSliderW(10);
        slider->SetSliderH(10);
        slider->SetMax(100);
        slider->SetImage(image);
        slider->OnChange = [this](QWidget*) { ++changes; };
        form.ShowAndWait();
    }
    void Press(int x, Qt::KeyboardModifiers m = Qt::NoModifier) {
        SendMouse(*slider, QEvent::MouseButtonPress, {x, 5}, Qt::LeftButton, m);
    }
    void Drag(int x, Qt::KeyboardModifiers m = Qt::NoModifier) {
        SendMouse(*slider, QEvent::MouseMove, {x, 5}, Qt::LeftButton, m);
    }
    void Release(int x, Qt::KeyboardModifiers m = Qt::NoModifier) {
        SendMouse(*slider, QEvent::MouseButtonRelease, {x, 5}, Qt::LeftButton, m);
    }

    TestForm form{200, 10, 0xFF000000};
    TDDSliderBlendEx* slider = nullptr;  // owned by the form
    int changes = 0;
};

}  // namespace

TEST_F(SliderTest, GhostFollowsThePointerAndTheReleaseCommits) {
    slider->SetPosition(50);
    EXPECT_EQ(slider->ThumbPos(), 95);
    EXPECT_EQ(changes, 1);

    Press(150);  // on the track: the ghost centres on the pointer
    EXPECT_EQ(slider->GhostPos(), 144);
    EXPECT_EQ(slider->ThumbPos(), 95);
    EXPECT_EQ(slider->Position(), 50);
    EXPECT_EQ(slider->PositionEx(), 76);
    EXPECT_EQ(slider->ThumbState(), TDDSlider::tsTrackPressed);
    // The thumb is pressed at its place and a half-transparent ghost at 144.
    EXPECT_EQ(ShownPixel(*slider, 100, 5), kPressed);
    EXPECT_EQ(ShownPixel(*slider, 148, 5), 0xFF088F18u);  // pressed at 127 over TileA

    Release(150);
    EXPECT_EQ(slider->Position(), 76);
    EXPECT_EQ(slider->ThumbPos(), 144);
    EXPECT_FALSE(slider->Dragging());
    EXPECT_EQ(changes, 2);  // the write and the press; the release raises none
}

TEST_F(SliderTest, ShiftDragsTheThumbLive) {
    slider->SetPosition(50);
    Press(150, Qt::ShiftModifier);
    EXPECT_EQ(slider->Position(), 50);  // the press alone moves only the ghost
    Drag(120, Qt::ShiftModifier);       // SnapPixel(115) = ValueToPixel(61) = 116
    EXPECT_EQ(slider->ThumbPos(), 116);
    EXPECT_EQ(slider->Position(), 61);
    Release(120, Qt::ShiftModifier);
    EXPECT_EQ(slider->Position(), 61);
}

TEST_F(SliderTest, GrabbingTheThumbWithoutMovingChangesNothing) {
    slider->SetPosition(50);
    Press(97);  // inside the thumb at 95
    EXPECT_EQ(slider->ThumbState(), TDDSlider::tsGrabbed);
    Release(97);
    EXPECT_EQ(slider->Position(), 50);

    // Grabbed off-centre, the thumb keeps its distance to the pointer while dragging.
    Press(97);
    Drag(60);  // 60 - 2 = 58 -> value 31 -> pixel 59
    EXPECT_EQ(slider->GhostPos(), 59);
    Release(60);
    EXPECT_EQ(slider->Position(), 31);
}

TEST_F(SliderTest, ReleasedOutsideTheLookResets) {
    Press(150);
    Drag(400);
    EXPECT_EQ(slider->GhostPos(), 190);  // stops at the end of the track
    Release(400);
    EXPECT_EQ(slider->ThumbState(), TDDSlider::tsNormal);
    EXPECT_EQ(slider->Position(), 100);
}

TEST_F(SliderTest, HoverHighlightsTheThumb) {
    SendMouse(*slider, QEvent::MouseMove, {3, 5}, Qt::NoButton);
    EXPECT_EQ(slider->ThumbState(), TDDSlider::tsHover);
    EXPECT_EQ(ShownPixel(*slider, 5, 5), kHover);
    SendMouse(*slider, QEvent::MouseMove, {30, 5}, Qt::NoButton);
    EXPECT_EQ(slider->ThumbState(), TDDSlider::tsNormal);
}

TEST_F(SliderTest, TrackStylesChooseTheirTiles) {
    slider->SetPosition(50);  // thumb at 95 .. 104
    slider->SetStyle(TDDSliderStyle::ssComplex);
    EXPECT_EQ(ShownPixel(*slider, 10, 5), kTileA);
    EXPECT_EQ(ShownPixel(*slider, 150, 5), kTileA);
    EXPECT_EQ(ShownPixel(*slider, 100, 5), kNormal);
    slider->SetStyle(TDDSliderStyle::ssMix);
    EXPECT_EQ(ShownPixel(*slider, 10, 5), kTileB);
    EXPECT_EQ(ShownPixel(*slider, 94, 5), kTileB);
    EXPECT_EQ(ShownPixel(*slider, 105, 5), kTileA);
    EXPECT_EQ(ShownPixel(*slider, 199, 5), kTileA);
}

TEST_F(SliderTest, StretchingKeepsTheThumbAtItsValue) {
    slider->SetPosition(50);
    slider->resize(300, 10);
    EXPECT_EQ(slider->ThumbPos(), 145);  // Round(290 / 100 * 50)
    EXPECT_EQ(slider->Position(), 50);
}

TEST_F(SliderTest, SimpleStyleIgnoresPositionWritesWhileDragging) {
    slider->SetStyle(TDDSliderStyle::ssSimple);
    Press(100);  // the thumb follows the pointer: value 50 at pixel 95, read back as 48
    EXPECT_EQ(slider->ThumbPos(), 95);
    EXPECT_EQ(slider->Value(), 48);
    slider->SetPosition(10);
    EXPECT_EQ(slider->ThumbPos(), 95);
    Release(100);
    slider->SetPosition(10);
    EXPECT_EQ(slider->Position(), 10);
}

TEST(RotatorSlider, PercentageShowsItsPictureAndDraggingUpRaisesTheValue) {
    TestForm form(30, 30, 0xFF000000);
    auto* knob = new TDDSliderBlendEx(&form);
    knob->setGeometry(0, 0, 30, 30);
    knob->SetStyle(TDDSliderStyle::ssRotator);
    TDDBitmap32 strip(30, 23 * 30);
    for (int k = 0; k < 23; ++k)
        AddPiece(strip, 0, k * 30, 30, 30, 0xFF000000u | static_cast<TColor32>(k));
    knob->SetImage(strip);
    form.ShowAndWait();

    knob->SetPercentage(50);
    EXPECT_EQ(knob->ThumbPos(), 11 * 30);
    EXPECT_EQ(ShownPixel(*knob, 15, 15), 0xFF00000Bu);  // picture 11

    SendMouse(*knob, QEvent::MouseButtonPress, {15, 20}, Qt::LeftButton);
    SendMouse(*knob, QEvent::MouseMove, {15, 10}, Qt::LeftButton);
    EXPECT_EQ(knob->Value(), 60);
    SendMouse(*knob, QEvent::MouseMove, {15, -200}, Qt::LeftButton);
    EXPECT_EQ(knob->Value(), 100);
    SendMouse(*knob, QEvent::MouseButtonRelease, {15, -200}, Qt::LeftButton);
    EXPECT_EQ(knob->Position(), 100);
}

// The position bar is written every tick; only a write that moves the thumb by a pixel
// may cost a paint, though every write still raises OnChange.
TEST_F(SliderTest, WritesThatLeaveThePictureAsItWasPaintNothing) {
    velmo::test::PaintCounter paints(*slider);
    slider->SetPosition(50);  // thumb at 95
    EXPECT_EQ(paints.Take().count, 1);

    slider->SetPosition(50);
    slider->SetPercentage(50);
    EXPECT_EQ(paints.Take().count, 0);
    EXPECT_EQ(changes, 3);

    slider->SetPosition(51);  // thumb at 97
    EXPECT_EQ(paints.Take().count, 1);

    // Pointer moves over the same part of the slider do not repaint it either.
    SendMouse(*slider, QEvent::MouseMove, {99, 5}, Qt::NoButton);
    SendMouse(*slider, QEvent::MouseMove, {100, 5}, Qt::NoButton);
    EXPECT_EQ(paints.Take().count, 1);
    EXPECT_EQ(ShownPixel(*slider, 98, 5), kHover);
    EXPECT_EQ(ShownPixel(*slider, 96, 5), kTileA);
}

TEST_F(SliderTest, TheWrittenPositionIsKeptWhereTheThumbsPixelCannotHoldIt) {
    // A track of an hour on a 190-pixel run: about nineteen seconds a pixel, so the
    // position read back from the thumb is mostly not the one written.
    slider->SetMax(3600);
    int differed = 0;
    for (int seconds : {0, 1, 17, 18, 19, 1800, 1801, 3599, 3600}) {
        slider->SetPosition(seconds);
        EXPECT_EQ(slider->WrittenPosition(), seconds);
        differed += slider->Position() != seconds;
    }
    EXPECT_GT(differed, 0) << "the case this is for";
    // Out of range: the clamped value, as the thumb shows it.
    slider->SetPosition(4000);
    EXPECT_EQ(slider->WrittenPosition(), 3600);
    // A drag commits the value it chose.
    Press(100);
    Release(100);
    EXPECT_GT(slider->WrittenPosition(), 1000);
    EXPECT_LT(slider->WrittenPosition(), 2600);
}
