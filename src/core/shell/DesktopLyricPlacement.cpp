#include "core/shell/DesktopLyricPlacement.h"

#include <algorithm>

#include "core/shell/WindowPlacement.h"

namespace velmo {

WindowRect PlaceLyricStrip(const WindowRect& screen, const WindowRect& workArea, int height) {
    // Above a taskbar at the bottom: the screen's height less the strip less whatever
    // the work area leaves free below itself.
    const int belowWork = (screen.top + screen.height) - (workArea.top + workArea.height);
    return {screen.left + 25, screen.top + screen.height - height - belowWork, screen.width - 50,
            height};
}

WindowRect PlaceLyricButtonBar(const WindowRect& strip, const WindowRect& workArea) {
    return {workArea.left + (workArea.width - 800) / 2, strip.top - 25, 800, strip.height + 5};
}

std::optional<StripPosition> RestorableStripPosition(std::optional<StripPosition> stored, int width,
                                                     int height,
                                                     std::span<const WindowRect> workAreas) {
    if (!stored)
        return std::nullopt;
    const WindowRect inside = BringInside({stored->left, stored->top, width, height}, workAreas);
    return StripPosition{inside.left, inside.top};
}

}  // namespace velmo
