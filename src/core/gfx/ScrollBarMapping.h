#pragma once
// The value mapping of the playlist's skinned scroll bar: between the thumb's pixel offset
// from the top and the integer Position 0 .. Max. Pure functions, checked without a
// widget. A bar shorter than its thumb has no room to move: its range counts as 0.

namespace velmo {

struct ScrollBarGeometry {
    int height = 0;
    int sliderH = 0;
    int max = 10;

    int Range() const { return height > sliderH ? height - sliderH : 0; }
};

int ScrollPixelToPos(const ScrollBarGeometry& g, int y);
int ScrollPosToPixel(const ScrollBarGeometry& g, int position);
// The pixel of the whole Position nearest to y (clamped to the track).
int ScrollSnap(const ScrollBarGeometry& g, int y);
// 100 at the top, 0 at the bottom; 100 for a bar with Max 0 (its thumb stays at the top).
int ScrollPercentage(const ScrollBarGeometry& g, int position);

}  // namespace velmo
