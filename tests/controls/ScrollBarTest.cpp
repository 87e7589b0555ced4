// The playlist's skinned scroll bar, driven with mouse events.

#include <gtest/gtest.h>

#include "controls/ControlTestSupport.h"
#include "ui/controls/TDDScrollBar.h"

using namespace velmo;
using velmo::test::AddPiece;
using velmo::test::SendMouse;
using velmo::test::ShownPixel;
using velmo::test::TestForm;

namespace {

constexpr QRgb kTrack = 0xFF202020;
constexpr QRgb kThumb = 0xFFFFFFFF;
constexpr QRgb kPressed = 0xFF00FF00;
constexpr QRgb kHover = 0xFF0000FF;

// A bar 10 wide and 100 high with a 10 x 20 thumb and Max 8. Its image holds the track
// slice (0, 0, 10, 25) and the thumb's normal, pressed and highlighted pictures at
// (10, 0), (20, 0) and (30, 0).
class ScrollBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TDDBitmap32 image(40, 25);
        AddPiece(image, 0, 0, 10, 25, kTrack);
        AddPiece(image, 10, 0, 10, 20, kThumb);
        AddPiece(image, 20, 0, 10, 20, kPressed);
        AddPiece(image, 30, 0, 10, 20, kHover);
        bar = new TDDScrollBar(&form);
        bar->setGeometry(0, 0, 10, 100);
        bar->SetTrack({0, 0, 10, 25});
        bar->SetNormalX(10);
        bar->SetPressedX(20);
        bar->SetHighlightedX(30);
        bar->SetSliderW(10);
        bar->SetSliderH(20);
        bar->SetMax(8);
        bar->SetImage(image);
        bar->OnChange = [this](QWidget*) { ++changes; };
        form.ShowAndWait();
    }
    void Press(int y) { SendMouse(*bar, QEvent::MouseButtonPress, {5, y}, Qt::LeftButton); }
    void Drag(int y) { SendMouse(*bar, QEvent::MouseMove, {5, y}, Qt::LeftButton); }
    void Release(int y) { SendMouse(*bar, QEvent::MouseButtonRelease, {5, y}, Qt::LeftButton); }

    TestForm form{10, 100, 0xFF000000};
    TDDScrollBar* bar = nullptr;  // owned by the form
    int changes = 0;
};

}  // namespace

TEST_F(ScrollBarTest, ClickOnTheTrackCentresTheThumbOnAWholePosition) {
    Press(50);
    EXPECT_EQ(bar->ThumbTop(), 40);
    EXPECT_EQ(bar->Position(), 4);
    EXPECT_EQ(changes, 1);
    // The pressed thumb is blended at 190 over the track.
    EXPECT_EQ(ShownPixel(*bar, 5, 45), 0xFF08C608u);
    Release(50);
    EXPECT_EQ(bar->Position(), 4);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ShownPixel(*bar, 5, 10), kTrack);
}

TEST_F(ScrollBarTest, DraggingStopsAtBothEnds) {
    Press(5);  // on the thumb at the top
    EXPECT_EQ(bar->CurrentLook(), TDDScrollBar::lkThumbPressed);
    Drag(500);
    EXPECT_EQ(bar->ThumbTop(), 80);
    EXPECT_EQ(bar->Position(), 8);
    Drag(-300);
    EXPECT_EQ(bar->ThumbTop(), 0);
    EXPECT_EQ(bar->Position(), 0);
    Release(-300);
    EXPECT_EQ(bar->CurrentLook(), TDDScrollBar::lkNormal);  // released outside
}

TEST_F(ScrollBarTest, WithMaxZeroNothingMoves) {
    bar->SetMax(0);
    Press(70);
    Drag(90);
    Release(90);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(bar->ThumbTop(), 0);
    EXPECT_EQ(bar->Percentage(), 100);
}

TEST_F(ScrollBarTest, PositionAndMaxWrites) {
    bar->SetPosition(6);
    EXPECT_EQ(bar->ThumbTop(), 60);
    EXPECT_EQ(changes, 1);
    bar->SetPosition(6);  // the present value: no OnChange
    EXPECT_EQ(changes, 1);
    bar->SetPosition(20);  // clamped to Max
    EXPECT_EQ(bar->Position(), 8);

    // Lowering Max leaves the thumb where it is and derives Position from it.
    bar->SetPosition(6);
    bar->SetMax(4);
    EXPECT_EQ(bar->ThumbTop(), 60);
    EXPECT_EQ(bar->Position(), 3);
    bar->SetMax(-5);
    EXPECT_EQ(bar->Max(), 0);

    bar->SetMax(8);
    bar->SetPercentage(25);  // written from the top
    EXPECT_EQ(bar->Position(), 2);
    EXPECT_EQ(bar->Percentage(), 75);  // read from the bottom
}

TEST_F(ScrollBarTest, HoverAndLeaveLooks) {
    SendMouse(*bar, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(bar->CurrentLook(), TDDScrollBar::lkHover);
    EXPECT_EQ(ShownPixel(*bar, 5, 5), kHover);
    bar->setEnabled(false);
    EXPECT_EQ(ShownPixel(*bar, 5, 5), kThumb);  // a disabled bar shows the normal thumb
}
