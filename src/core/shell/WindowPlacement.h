#pragma once
// Keeping windows inside the screen: what the first start's placement and a stored
// position become on a screen too small for them (a high-density screen at twice the
// scale offers half the room) or on another layout of screens.

#include <span>

#include "core/shell/AppValues.h"

namespace velmo {

// `window` moved the least distance that puts it inside `area`; a window wider (taller)
// than the area gets the area's left (top) edge, so its top-left corner shows.
WindowRect KeepInside(const WindowRect& window, const WindowRect& area);

// The first start's placement (PlaceStartupWindows) kept inside the work area: the main
// window first, then the share window beside it and the lyric window below it, each moved
// inside where it would reach past the area (over the main window, when the area is too
// small for both). Where everything fits, nothing moves.
StartupPlacement PlaceStartupWindowsInside(const WindowRect& workArea, int mainWidth,
                                           int mainHeight, int shareWidth, int shareHeight,
                                           int lyricWidth, int lyricHeight);

// Where a window stored at `stored` goes on the screens whose work areas are `areas`:
// inside the work area it overlaps most, or, when it overlaps none (a screen that has
// gone, another resolution), inside the nearest one. `stored` itself when there are no
// screens.
WindowRect BringInside(const WindowRect& stored, std::span<const WindowRect> areas);

}  // namespace velmo
