// Which tile pieces make up the slider and scroll-bar tracks, and that the tiling ends.

#include <gtest/gtest.h>

#include "core/gfx/TrackTiling.h"

using namespace velmo;

namespace {

constexpr TSkinRect kTileA{0, 0, 25, 10};
constexpr TSkinRect kTileB{0, 10, 25, 10};

SliderTrackInput Horizontal(TDDSliderStyle style, int width, int border, int thumb) {
    SliderTrackInput in;
    in.style = style;
    in.width = width;
    in.height = 10;
    in.tileA = kTileA;
    in.tileB = kTileB;
    in.border = border;
    in.thumbPos = thumb;
    return in;
}

}  // namespace

TEST(TrackTiling, ComplexStyleRepeatsTileAOverTheWholeTrack) {
    const auto blits = SliderTrackBlits(Horizontal(TDDSliderStyle::ssComplex, 60, 0, 20));
    const std::vector<TileBlit> expected = {
        {RectXYWH(0, 0, 25, 10), 0, 0},
        {RectXYWH(0, 0, 25, 10), 25, 0},
        {RectXYWH(0, 0, 25, 10), 50, 0},
    };
    EXPECT_EQ(blits, expected);
}

TEST(TrackTiling, MixStyleFillsWithTileBUpToTheThumb) {
    const auto blits = SliderTrackBlits(Horizontal(TDDSliderStyle::ssMix, 60, 0, 30));
    const std::vector<TileBlit> expected = {
        {RectXYWH(0, 10, 25, 10), 0, 0},   // before the thumb: TileB
        {RectXYWH(0, 10, 25, 10), 25, 0},  // runs under the thumb
        {RectXYWH(0, 0, 25, 10), 30, 0},   // the after-tile jumps to the thumb
        {RectXYWH(0, 0, 25, 10), 55, 0},
        {RectXYWH(0, 0, 25, 10), 30, 0},  // and is drawn again at the junction
    };
    EXPECT_EQ(blits, expected);
}

TEST(TrackTiling, CapsFrameTheTrack) {
    const auto blits = SliderTrackBlits(Horizontal(TDDSliderStyle::ssSimple, 50, 3, 20));
    const std::vector<TileBlit> expected = {
        {RectXYWH(0, 0, 3, 10), 0, 0},    // TileA's leading cap
        {RectXYWH(0, 10, 20, 10), 0, 0},  // TileB's first 20 columns
        {RectXYWH(3, 10, 19, 10), 3, 0},  // TileB's middle
        {RectXYWH(3, 0, 19, 10), 20, 0},  // TileA's middle from the thumb on
        {RectXYWH(3, 0, 19, 10), 39, 0}, {RectXYWH(3, 0, 19, 10), 20, 0},  // junction
        {RectXYWH(22, 0, 3, 10), 47, 0},                                   // TileA's trailing cap
    };
    EXPECT_EQ(blits, expected);

    // A thumb past the trailing cap's start: TileB's trailing cap fills up to it.
    const auto late = SliderTrackBlits(Horizontal(TDDSliderStyle::ssSimple, 50, 3, 49));
    EXPECT_EQ(late.back(), (TileBlit{RectXYWH(22, 10, 2, 10), 47, 0}));
}

TEST(TrackTiling, VerticalSlidersUseTileAAboveTheThumb) {
    SliderTrackInput in;
    in.kind = TDDSliderKind::skVertical;
    in.style = TDDSliderStyle::ssMix;
    in.width = 10;
    in.height = 40;
    in.tileA = {0, 0, 10, 20};
    in.tileB = {10, 0, 10, 20};
    in.thumbPos = 20;
    const std::vector<TileBlit> expected = {
        {RectXYWH(0, 0, 10, 20), 0, 0},    // TileA above the thumb
        {RectXYWH(10, 0, 10, 20), 0, 20},  // TileB from the thumb down
        {RectXYWH(10, 0, 10, 20), 0, 20},  // junction
    };
    EXPECT_EQ(SliderTrackBlits(in), expected);
}

TEST(TrackTiling, TilesWithoutAMiddleStillEnd) {
    SliderTrackInput in = Horizontal(TDDSliderStyle::ssMix, 200, 3, 50);
    in.tileA = {0, 0, 6, 10};  // 6 - 2 * 3 = 0: nothing to repeat
    const auto blits = SliderTrackBlits(in);
    for (const TileBlit& b : blits)
        EXPECT_GT(b.src.Width(), 0);
    EXPECT_LE(blits.size(), 4u);  // caps only

    in.tileA = {0, 0, 0, 0};
    in.border = 0;
    EXPECT_TRUE(SliderTrackBlits(in).empty());
}

TEST(TrackTiling, ScrollBarTrack) {
    EXPECT_EQ(
        ScrollBarTrackBlits(50, {0, 0, 10, 25}, 0),
        (std::vector<TileBlit>{{RectXYWH(0, 0, 10, 25), 0, 0}, {RectXYWH(0, 0, 10, 25), 0, 25}}));
    // The middle is shortened by four times the cap: 25 - 8 = 17.
    EXPECT_EQ(ScrollBarTrackBlits(50, {0, 0, 10, 25}, 2),
              (std::vector<TileBlit>{{RectXYWH(0, 0, 10, 2), 0, 0},
                                     {RectXYWH(0, 2, 10, 17), 0, 2},
                                     {RectXYWH(0, 2, 10, 17), 0, 19},
                                     {RectXYWH(0, 2, 10, 17), 0, 36},
                                     {RectXYWH(0, 23, 10, 2), 0, 48}}));
    // A skin list element without a track piece: nothing to tile, and no endless loop.
    EXPECT_TRUE(ScrollBarTrackBlits(50, {0, 0, 0, 0}, 0).empty());
    EXPECT_EQ(ScrollBarTrackBlits(50, {0, 0, 10, 8}, 2).size(), 2u);
}
