#include "core/shell/DesktopLyricPlacement.h"

#include <algorithm>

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
                                                     std::span<const WindowRect> screens) {
    if (!stored)
        return std::nullopt;
    const int minWidth = std::min(width, 40);
    const int minHeight = std::min(height, 20);
    for (const WindowRect& s : screens) {
        const int left = std::max(stored->left, s.left);
        const int right = std::min(stored->left + width, s.left + s.width);
        const int top = std::max(stored->top, s.top);
        const int bottom = std::min(stored->top + height, s.top + s.height);
        if (right - left >= minWidth && bottom - top >= minHeight)
            return stored;
    }
    return std::nullopt;
}

}  // namespace velmo
