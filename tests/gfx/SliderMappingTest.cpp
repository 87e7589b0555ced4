// The sliders' value mapping, snapping and percentages.

#include <gtest/gtest.h>

#include "core/gfx/SliderMapping.h"

using namespace velmo;

namespace {

// The main window's kind of slider: horizontal, 200 wide, a 10-pixel thumb, Max 100.
SliderGeometry MusicSlider() {
    SliderGeometry g;
    g.width = 200;
    g.height = 12;
    g.sliderW = 10;
    g.sliderH = 12;
    g.max = 100;
    return g;
}

}  // namespace

TEST(SliderMapping, PressOnTheTrackOfAMusicSlider) {
    const SliderGeometry g = MusicSlider();
    EXPECT_EQ(g.TrackLength(), 190);
    EXPECT_EQ(SliderValueToPixel(g, 50), 95);  // Position 50
    // A press at x = 150 centres the ghost: SnapPixel(150 - 5).
    const SliderSnap snap = SliderSnapPixel(g, 145);
    EXPECT_EQ(SliderPixelToValue(g, 145), 76);
    EXPECT_EQ(snap.pixel, 144);
    EXPECT_EQ(snap.value, 76);
    EXPECT_EQ(SliderPositionOf(g, SliderPixelToValue(g, 144), 0), 76);
}

TEST(SliderMapping, RoundingGoesToEvenOnHalves) {
    SliderGeometry g;  // Max 10
    g.width = 30;
    g.sliderW = 10;                          // track 20: value = p / 2
    EXPECT_EQ(SliderPixelToValue(g, 1), 0);  // 0.5 -> 0
    EXPECT_EQ(SliderPixelToValue(g, 3), 2);  // 1.5 -> 2
    EXPECT_EQ(SliderPixelToValue(g, 5), 2);  // 2.5 -> 2
    g.max = 40;                              // pixel = 20 / 40 * v = v / 2
    EXPECT_EQ(SliderValueToPixel(g, 7), 4);  // 3.5 -> 4
    EXPECT_EQ(SliderValueToPixel(g, 9), 4);  // 4.5 -> 4
}

TEST(SliderMapping, SnappingClampsAndCentres) {
    SliderGeometry g = MusicSlider();
    EXPECT_EQ(SliderSnapPixel(g, -20).pixel, 0);
    EXPECT_EQ(SliderSnapPixel(g, 500).pixel, 190);
    EXPECT_EQ(SliderSnapPixel(g, 500).value, 100);
    g.centerMiddle = true;  // the middle is 95; 93 .. 97 land on it
    for (int p : {93, 94, 96, 97}) {
        EXPECT_EQ(SliderSnapPixel(g, p).pixel, 95) << p;
        EXPECT_EQ(SliderSnapPixel(g, p).value, 50) << p;
    }
    EXPECT_EQ(SliderSnapPixel(g, 98).value, 52);
    // ssSimple tracks run the whole width, while pixels are still placed within the
    // width less the thumb, so that a drawn thumb stays inside the slider.
    g.style = TDDSliderStyle::ssSimple;
    g.centerMiddle = false;
    EXPECT_EQ(g.TrackLength(), 200);
    EXPECT_EQ(SliderPixelToValue(g, 200), 100);
    EXPECT_EQ(SliderSnapPixel(g, 200).pixel, 190);
    EXPECT_EQ(SliderSnapPixel(g, 200).value, 95);
}

TEST(SliderMapping, DegenerateSlidersNeverDivideByZero) {
    SliderGeometry flat = MusicSlider();
    flat.max = 0;  // Max = Min
    EXPECT_EQ(SliderPixelToValue(flat, 150), 0);
    EXPECT_EQ(SliderValueToPixel(flat, 5), 0);
    EXPECT_EQ(SliderSnapPixel(flat, 150).pixel, 0);
    EXPECT_EQ(SliderPercentage(flat, 0), 0);

    SliderGeometry noTrack = MusicSlider();
    noTrack.width = 10;  // the thumb fills the slider: track length 0
    EXPECT_EQ(SliderPixelToValue(noTrack, 4), 0);
    EXPECT_EQ(SliderSnapPixel(noTrack, 4).pixel, 0);
    noTrack.width = 4;  // smaller than the thumb
    EXPECT_EQ(SliderSnapPixel(noTrack, 3).value, 0);
}

TEST(SliderMapping, RotatorPictures) {
    SliderGeometry g;
    g.style = TDDSliderStyle::ssRotator;
    g.width = 30;
    g.height = 30;
    EXPECT_EQ(SliderValueToPixel(g, 50), 11 * 30);
    EXPECT_EQ(SliderValueToPixel(g, 100), 22 * 30);
    EXPECT_EQ(SliderSnapPixel(g, 130).value, 100);
    EXPECT_EQ(SliderSnapPixel(g, -4).value, 0);
    EXPECT_EQ(SliderPositionOf(g, 999, 42), 42);
}

TEST(SliderMapping, VerticalSlidersCountTheirValueFromTheTop) {
    SliderGeometry g;
    g.kind = TDDSliderKind::skVertical;
    g.height = 110;
    g.sliderH = 10;
    g.max = 10;
    EXPECT_EQ(g.TrackLength(), 100);
    EXPECT_EQ(SliderPositionOf(g, 0, 0), 10);  // the top is the largest position
    EXPECT_EQ(SliderPercentage(g, 0), 100);
    EXPECT_EQ(SliderPercentage(g, 10), 0);
    EXPECT_EQ(SliderValueForPercentage(g, 100), 0);
    EXPECT_EQ(SliderValueForPercentage(g, 30), 7);
}

TEST(SliderMapping, Percentages) {
    const SliderGeometry g = MusicSlider();
    EXPECT_EQ(SliderPercentage(g, 25), 25);
    EXPECT_EQ(SliderValueForPercentage(g, 150), 100);
    EXPECT_EQ(SliderValueForPercentage(g, -1), 0);
    SliderGeometry tens = g;
    tens.max = 10;
    EXPECT_EQ(SliderValueForPercentage(tens, 25), 2);  // 2.5 -> 2
    EXPECT_EQ(SliderValueForPercentage(tens, 35), 4);  // 3.5 -> 4
}
