#pragma once
// Where the desktop lyric strip and its button bar go: the strip just above the bottom of
// the work area, 25 pixels in from either side of the screen; the bar over it, 800 wide,
// centred on the work area. A stored strip position is taken back only when it still
// lies on one of the screens.

#include <optional>
#include <span>

#include "core/config/Settings.h"
#include "core/shell/AppValues.h"

namespace velmo {

// The strip on `screen` whose work area is `workArea`, with the height it has now.
WindowRect PlaceLyricStrip(const WindowRect& screen, const WindowRect& workArea, int height);

// The button bar for a strip at `strip`.
WindowRect PlaceLyricButtonBar(const WindowRect& strip, const WindowRect& workArea);

// `stored` when a strip of `width` × `height` placed there shows at least a 40 × 20
// pixel piece of itself on one of `screens`; otherwise nothing (the caller keeps the
// default place).
std::optional<StripPosition> RestorableStripPosition(std::optional<StripPosition> stored, int width,
                                                     int height,
                                                     std::span<const WindowRect> screens);

}  // namespace velmo
