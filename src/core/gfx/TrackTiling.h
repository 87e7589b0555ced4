#pragma once
// How the tracks of the skinned slider and scroll bar are built from skin tiles: each
// function returns the copies to make, in drawing order, as (source piece, destination
// point) pairs. A tile has a leading cap, a middle that repeats, and a trailing cap along
// the axis. Pure functions, so the tiling (and its ending) is checked without a widget.
//
// A tile whose middle has no length cannot be repeated: the track then shows only its
// caps (and what lies behind the control).

#include <vector>

#include "core/gfx/SliderMapping.h"
#include "core/gfx/TRect.h"

namespace velmo {

struct TileBlit {
    TRect src;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileBlit&, const TileBlit&) = default;
};

struct SliderTrackInput {
    TDDSliderKind kind = TDDSliderKind::skHorizontal;
    TDDSliderStyle style = TDDSliderStyle::ssComplex;
    int width = 0;
    int height = 0;
    TSkinRect tileA{0, 0, 25, 25};
    TSkinRect tileB{0, 0, 25, 25};
    int border = 0;
    int thumbPos = 0;
};

// The track of a tiled slider: ssComplex repeats the after-thumb tile over the whole
// track; ssSimple and ssMix fill the part before the thumb with the before-thumb tile.
// Horizontal sliders fill with TileB before the thumb and TileA after it; vertical ones
// with TileA above the thumb and TileB below.
std::vector<TileBlit> SliderTrackBlits(const SliderTrackInput& in);

// The scroll bar's track: a top cap, the middle repeated down to the bottom, a bottom
// cap. The middle is the track piece shortened by four times the cap height.
std::vector<TileBlit> ScrollBarTrackBlits(int height, const TSkinRect& track, int border);

}  // namespace velmo
