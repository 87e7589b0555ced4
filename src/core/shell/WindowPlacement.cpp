/*
 * Moves rectangles the least distance that keeps them inside a work area, and picks which of
 * several work areas a stored rectangle belongs to: the one it overlaps most, or else the nearest.
 * Overlap and distance are computed in 64 bits, so the sums and products of large coordinates stay
 * in range.
 */
#include "core/shell/WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmo {

namespace {

int KeepInsideRange(int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength)
        return areaStart;
    // The last start that still fits is areaStart + areaLength - length. A 300-wide window at 900,
    // in an area 1000 wide starting at 0, moves to 700.
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

std::int64_t OverlapArea(const WindowRect& a, const WindowRect& b) {
    const std::int64_t w = std::min<std::int64_t>(a.left + a.width, b.left + b.width) -
                           std::max<std::int64_t>(a.left, b.left);
    const std::int64_t h = std::min<std::int64_t>(a.top + a.height, b.top + b.height) -
                           std::max<std::int64_t>(a.top, b.top);
    // Rectangles that only share an edge give a width or height of 0, and so no overlap.
    return w > 0 && h > 0 ? w * h : 0;
}

// How far apart two rectangles are (0 when they touch or overlap), squared.
std::int64_t DistanceSquared(const WindowRect& a, const WindowRect& b) {
    const auto gap = [](std::int64_t aStart, std::int64_t aEnd, std::int64_t bStart,
                        std::int64_t bEnd) -> std::int64_t {
        if (aEnd < bStart)
            return bStart - aEnd;
        if (bEnd < aStart)
            return aStart - bEnd;
        return 0;
    };
    const std::int64_t dx = gap(a.left, a.left + a.width, b.left, b.left + b.width);
    const std::int64_t dy = gap(a.top, a.top + a.height, b.top, b.top + b.height);
    return dx * dx + dy * dy;
}

}  // namespace

WindowRect KeepInside(const WindowRect& window, const WindowRect& area) {
    return {KeepInsideRange(window.left, window.width, area.left, area.width),
            KeepInsideRange(window.top, window.height, area.top, area.height), window.width,
            window.height};
}

StartupPlacement PlaceStartupWindowsInside(const WindowRect& workArea, int mainWidth,
                                           int mainHeight, int shareWidth, int shareHeight,
                                           int lyricWidth, int lyricHeight) {
    StartupPlacement p = PlaceStartupWindows(workArea, mainWidth, mainHeight, shareWidth);
    // The share and lyric windows are set beside and below the main window as it was kept inside,
    // not where PlaceStartupWindows put them, so they follow it when it moves.
    const WindowRect main = KeepInside({p.mainLeft, p.mainTop, mainWidth, mainHeight}, workArea);
    const WindowRect share =
        KeepInside({main.left + mainWidth, main.top, shareWidth, shareHeight}, workArea);
    const WindowRect lyric =
        KeepInside({main.left, main.top + mainHeight, lyricWidth, lyricHeight}, workArea);
    p.mainLeft = main.left;
    p.mainTop = main.top;
    p.shareLeft = share.left;
    p.shareTop = share.top;
    p.lyricLeft = lyric.left;
    p.lyricTop = lyric.top;
    return p;
}

WindowRect BringInside(const WindowRect& stored, std::span<const WindowRect> areas) {
    const WindowRect* best = nullptr;
    std::int64_t bestOverlap = 0;
    for (const WindowRect& a : areas) {
        const std::int64_t overlap = OverlapArea(stored, a);
        // The test is strictly greater, so among areas of equal overlap the first listed wins, and
        // an area that only touches at an edge never counts.
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &a;
        }
    }
    // When nothing overlaps, the smallest squared gap decides, and on a tie the first listed area
    // wins. With no areas, best stays null.
    if (!best) {
        std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
        for (const WindowRect& a : areas) {
            const std::int64_t d = DistanceSquared(stored, a);
            if (d < nearest) {
                nearest = d;
                best = &a;
            }
        }
    }
    return best ? KeepInside(stored, *best) : stored;
}

}  // namespace velmo
