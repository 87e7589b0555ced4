/*
 * Converts between the thumb's pixel offset and the scroll Position by scaling with Range() over
 * max, rounding halves to even; ScrollSnap chains both conversions so a dragged thumb lands on a
 * whole Position's pixel.
 */
#include "core/gfx/ScrollBarMapping.h"

#include <cstdlib>

#include "core/gfx/Color32.h"
#include "core/gfx/Rounding.h"

namespace velmo {

int ScrollPixelToPos(const ScrollBarGeometry& g, int y) {
    if (g.max == 0 || g.Range() == 0)
        return 0;
    // Example: height 110, sliderH 10 gives Range 100; with max 10, y = 15 gives 1.5, which rounds
    // to 2.
    return RoundHalfEven(static_cast<double>(y) / g.Range() * g.max);
}

int ScrollPosToPixel(const ScrollBarGeometry& g, int position) {
    if (g.max == 0)
        return 0;
    return RoundHalfEven(static_cast<double>(g.Range()) / g.max * position);
}

int ScrollSnap(const ScrollBarGeometry& g, int y) {
    return ScrollPosToPixel(g, ScrollPixelToPos(g, Clamp(y, 0, g.Range())));
}

int ScrollPercentage(const ScrollBarGeometry& g, int position) {
    if (g.max == 0)
        return 100;
    return std::abs(RoundHalfEven(100.0 - static_cast<double>(position) / g.max * 100.0));
}

}  // namespace velmo
