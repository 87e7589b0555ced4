#pragma once
// Where the desktop lyric strip and its button bar go: the strip just above the bottom of
// the work area, 25 pixels in from either side of the screen; the bar over it, 800 wide,
// centred on the work area. A stored strip position is taken back, brought inside a
// screen's work area when it lies partly or wholly off every one.

#include <optional>
#include <span>

#include "core/config/Settings.h"
#include "core/shell/AppValues.h"

namespace velmo {

// The strip on `screen` whose work area is `workArea`, with the height it has now.
WindowRect PlaceLyricStrip(const WindowRect& screen, const WindowRect& workArea, int height);

// The button bar for a strip at `strip`.
WindowRect PlaceLyricButtonBar(const WindowRect& strip, const WindowRect& workArea);

// Where a strip of `width` × `height` stored at `stored` goes now: inside the work area
// (of `workAreas`) it overlaps most, or inside the nearest one when it is on none (a
// screen that has gone, another resolution or scale); nothing when none was stored (the
// caller keeps the default place).
std::optional<StripPosition> RestorableStripPosition(std::optional<StripPosition> stored, int width,
                                                     int height,
                                                     std::span<const WindowRect> workAreas);

}  // namespace velmo
