// The spectrum visualiser widget offscreen: bars and peaks cut from the skin image and
// copied, not blended, over the background.

#include <gtest/gtest.h>
#include <QImage>
#include <QScreen>

#include <vector>

#include "controls/ControlTestSupport.h"
#include "ui/visual/TDDVIS.h"

using namespace velmo;
using velmo::test::AddPiece;
using velmo::test::ShownPixel;
using velmo::test::TestForm;

namespace {

constexpr TColor32 kBg = 0xFF102030;
constexpr TColor32 kBar = 0xFFE0E000;
constexpr TColor32 kPeak = 0xFFFFFFFF;

// A display 100 x 41 whose skin image holds the background (0, 0, 100, 41), a bar
// picture as tall as the frame at (100, 0) and a 5 x 2 peak marker at (110, 0).
class SpectrumViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vis = new TDDVIS(&form);
        vis->setGeometry(0, 0, 100, 41);
        TDDBitmap32 skin(120, 41);
        AddPiece(skin, 0, 0, 100, 41, kBg);
        AddPiece(skin, 100, 0, 5, 41, kBar);
        AddPiece(skin, 110, 0, 5, 2, kPeak);
        vis->SetImage(skin);
        vis->SetTTFWidth(16);
        vis->SetBackground({0, 0, 100, 41});
        vis->SetLineRect({100, 0, 5, 41});
        vis->SetPeakRect({110, 0, 5, 2});
        form.ShowAndWait();
    }
    void Show(float first) {
        std::vector<float> block(TDDVIS::kSpectrumSize, 0.0f);
        block[0] = first;
        vis->SetData(block);
    }

    TestForm form{100, 41, 0xFF000000};
    TDDVIS* vis = nullptr;  // owned by the form
};

}  // namespace

TEST_F(SpectrumViewTest, ABarWithItsPeakMarkerAbove) {
    Show(0.05f);  // 25 pixels
    EXPECT_EQ(ShownPixel(*vis, 2, 40), kBar);
    EXPECT_EQ(ShownPixel(*vis, 2, 17), kBar);   // drawn one row lower with peaks
    EXPECT_EQ(ShownPixel(*vis, 2, 16), kPeak);  // the marker at H - peak
    EXPECT_EQ(ShownPixel(*vis, 2, 15), kBg);
    EXPECT_EQ(ShownPixel(*vis, 5, 40), kBg);  // the one-pixel gap
    EXPECT_EQ(ShownPixel(*vis, 7, 40), kBg);  // a silent bar draws nothing

    vis->SetDrawPeak(false);
    Show(0.05f);
    EXPECT_EQ(ShownPixel(*vis, 2, 16), kBar);
    EXPECT_EQ(ShownPixel(*vis, 2, 15), kBg);
}

TEST_F(SpectrumViewTest, PicturesAreCopiedNotBlended) {
    TDDBitmap32 skin;
    skin.Assign(&vis->Image());
    AddPiece(skin, 100, 0, 5, 41, 0x40FF0000);  // a bar picture that is mostly transparent
    vis->SetImage(skin);
    vis->SetLineRect({100, 0, 5, 41});
    Show(0.05f);
    EXPECT_EQ(ShownPixel(*vis, 2, 30), 0xFFFF0000u);
}

TEST_F(SpectrumViewTest, BarsSinkAfterANewBackgroundWithoutLosingTheirHeight) {
    Show(0.05f);
    vis->SetBackground({0, 0, 100, 41});
    EXPECT_EQ(vis->Spectrum()[0], 0.0f);
    EXPECT_EQ(vis->Bars().lines[0], 22);
    EXPECT_EQ(vis->Bars().peaks[0], 25);
    EXPECT_EQ(ShownPixel(*vis, 2, 41 - 22 + 1), kBar);
}

TEST_F(SpectrumViewTest, TTFWidthStaysWithinTheBars) {
    vis->SetTTFWidth(500);
    EXPECT_EQ(vis->TTFWidth(), 128);
    vis->SetTTFWidth(-3);
    EXPECT_EQ(vis->TTFWidth(), 0);
    // A single bar from the first value; the block may also be shorter than the engine's.
    const std::vector<float> two{0.05f, 0.05f};
    vis->SetData(two);
    EXPECT_EQ(vis->Bars().lines[0], 25);
    EXPECT_EQ(vis->Bars().lines[1], 0);
}

TEST_F(SpectrumViewTest, ABackgroundWiderThanTheControlIsCutToIt) {
    vis->setGeometry(0, 0, 50, 41);
    Show(0.05f);
    EXPECT_EQ(ShownPixel(*vis, 49, 0), kBg);
    EXPECT_EQ(ShownPixel(*vis, 2, 40), kBar);
}

// A frame paints only the rows where a bar's top or a peak moved; what reaches the
// screen must still be the whole frame, as a full repaint composes it.
TEST_F(SpectrumViewTest, EachFramePaintsOnlyWhatMovedAndTheScreenShowsTheWholeFrame) {
    velmo::test::PaintCounter paints(*vis);
    Show(0.05f);  // bar and peak at 25 pixels
    paints.Take();

    Show(0.0f);  // the bar sinks 3 pixels, the peak holds
    const auto sunk = paints.Take();
    EXPECT_EQ(sunk.count, 1);
    EXPECT_EQ(sunk.area.boundingRect(), QRect(0, 41 - 25 + 1, 5, 3));

    for (int i = 0; i < 20; ++i)
        Show(0.0f);  // everything falls to the floor
    paints.Take();
    Show(0.0f);
    EXPECT_EQ(paints.Take().count, 0);  // silence paints nothing

    // Frames of changing bars, each checked on the screen itself against a full paint.
    std::vector<float> block(TDDVIS::kSpectrumSize, 0.0f);
    for (int frame = 0; frame < 30; ++frame) {
        for (int bar = 0; bar <= 16; ++bar)
            block[bar] = static_cast<float>((frame * 7 + bar * 13) % 19) / 250.0f;
        vis->SetData(block);
        paints.Take();
        const QImage onScreen =
            form.screen()->grabWindow(form.winId(), 0, 0, 100, 41).toImage().convertToFormat(
                QImage::Format_RGB32);
        const QImage composed = vis->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(onScreen == composed) << "frame " << frame;
    }
}
