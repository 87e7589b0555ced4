/*
 * Turns pointer positions and drags on a borderless window into border zones and resized
 * rectangles. EdgeZoneAt picks the zone, and the four Moves helpers tell which edges that zone
 * drags. ResizedRect and SnappedResize rebuild the rectangle and keep it within SkinSizeLimits
 * through ConstrainExtent.
 */
#include "core/skin/WindowSizing.h"

namespace velmo {

EdgeZone EdgeZoneAt(int x, int y, int w, int h, int border) {
    // With a border of 8, corner squares take 8 pixels and side strips take 4. A point such as (6,
    // 100) falls in no zone.
    const int half = border / 2;
    if (x <= border && y <= border)
        return EdgeZone::TopLeft;
    if (x <= border && y >= h - border)
        return EdgeZone::BottomLeft;
    if (x >= w - border && y >= h - border)
        return EdgeZone::BottomRight;
    // Only the top-right corner uses a strict "< border" for y; the other corner tests are
    // inclusive.
    if (x >= w - border && y < border)
        return EdgeZone::TopRight;
    if (x <= half)
        return EdgeZone::Left;
    if (x >= w - half)
        return EdgeZone::Right;
    if (y >= h - half)
        return EdgeZone::Bottom;
    if (y <= half)
        return EdgeZone::Top;
    return EdgeZone::None;
}

bool MovesLeftEdge(EdgeZone z) {
    return z == EdgeZone::Left || z == EdgeZone::TopLeft || z == EdgeZone::BottomLeft;
}
bool MovesRightEdge(EdgeZone z) {
    return z == EdgeZone::Right || z == EdgeZone::TopRight || z == EdgeZone::BottomRight;
}
bool MovesTopEdge(EdgeZone z) {
    return z == EdgeZone::Top || z == EdgeZone::TopLeft || z == EdgeZone::TopRight;
}
bool MovesBottomEdge(EdgeZone z) {
    return z == EdgeZone::Bottom || z == EdgeZone::BottomLeft || z == EdgeZone::BottomRight;
}

SizeLimits SkinSizeLimits(int minw, int minh, int maxw, int maxh, int workWidth, int workHeight) {
    // A negative minimum becomes 0, and a maximum of 0 or below takes the work area's extent.
    SizeLimits l{minw < 0 ? 0 : minw, minh < 0 ? 0 : minh, maxw > 0 ? maxw : workWidth,
                 maxh > 0 ? maxh : workHeight};
    // For example, a minimum of 500 with a maximum of 300 lowers the minimum to 300.
    if (l.maxWidth > 0 && l.minWidth > l.maxWidth)
        l.minWidth = l.maxWidth;
    if (l.maxHeight > 0 && l.minHeight > l.maxHeight)
        l.minHeight = l.maxHeight;
    return l;
}

int ConstrainExtent(int value, int min, int max) {
    // The maximum is applied first, so the minimum wins when the two conflict. For example, a
    // value of 50 with min 100 and max 80 gives 100.
    if (max > 0 && value > max)
        value = max;
    if (min > 0 && value < min)
        value = min;
    return value < 0 ? 0 : value;
}

FormRect ResizedRect(const FormRect& start, EdgeZone zone, int dx, int dy,
                     const SizeLimits& limits) {
    FormRect r = start;
    if (MovesLeftEdge(zone)) {
        r.width = ConstrainExtent(start.width - dx, limits.minWidth, limits.maxWidth);
        // The right edge stays where it was. For example, left 100, width 300, dx 250 and min 100
        // give width 100 and left 300.
        r.left = start.right() - r.width;
    } else if (MovesRightEdge(zone)) {
        r.width = ConstrainExtent(start.width + dx, limits.minWidth, limits.maxWidth);
    }
    if (MovesTopEdge(zone)) {
        r.height = ConstrainExtent(start.height - dy, limits.minHeight, limits.maxHeight);
        r.top = start.bottom() - r.height;
    } else if (MovesBottomEdge(zone)) {
        r.height = ConstrainExtent(start.height + dy, limits.minHeight, limits.maxHeight);
    }
    return r;
}

FormRect SnappedResize(const FormRect& p, int snappedX, int snappedY, EdgeZone zone,
                       const SizeLimits& limits) {
    FormRect r = p;
    if (MovesLeftEdge(zone)) {
        r.left = snappedX;
        r.width = p.right() - snappedX;
    } else if (MovesRightEdge(zone)) {
        // `snappedX` is the snapped left position of the window, so the new right edge is snappedX
        // + p.width, measured from the unchanged p.left.
        r.width = snappedX + p.width - p.left;
    }
    if (MovesTopEdge(zone)) {
        r.top = snappedY;
        r.height = p.bottom() - snappedY;
    } else if (MovesBottomEdge(zone)) {
        r.height = snappedY + p.height - p.top;
    }
    // A snap that would break the size limits is not taken on that axis.
    if (ConstrainExtent(r.width, limits.minWidth, limits.maxWidth) != r.width) {
        r.left = p.left;
        r.width = p.width;
    }
    if (ConstrainExtent(r.height, limits.minHeight, limits.maxHeight) != r.height) {
        r.top = p.top;
        r.height = p.height;
    }
    return r;
}

}  // namespace velmo
