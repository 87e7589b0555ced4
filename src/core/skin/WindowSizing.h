#pragma once
// The rules of resizing a borderless window with the mouse: which border zone a point is
// in (and so which way a press there resizes), the rectangle a drag of that edge
// proposes, and the size limits a skin gives a window.

#include "core/skin/WindowSnapping.h"

namespace velmo {

// The direction codes of the border zones (0xF000 + code was the platform's size command).
enum class EdgeZone : int {
    None = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    TopLeft = 4,
    TopRight = 5,
    Bottom = 6,
    BottomLeft = 7,
    BottomRight = 8,
};

// The zone of (x, y) in a client area of width x height, tested in the order top left,
// bottom left, bottom right, top right (corner squares of `border` pixels), then left,
// right, bottom, top (strips of border / 2 pixels).
EdgeZone EdgeZoneAt(int x, int y, int width, int height, int border);

bool MovesLeftEdge(EdgeZone zone);
bool MovesRightEdge(EdgeZone zone);
bool MovesTopEdge(EdgeZone zone);
bool MovesBottomEdge(EdgeZone zone);

struct SizeLimits {
    int minWidth = 0;  // 0: no minimum
    int minHeight = 0;
    int maxWidth = 0;  // 0: no maximum
    int maxHeight = 0;
};

// The limits a skin's window element sets: a maximum of 0 stands for the work area's
// extent. A maximum below the minimum lowers the minimum to it (the later setting wins).
SizeLimits SkinSizeLimits(int minw, int minh, int maxw, int maxh, int workWidth, int workHeight);

// An extent kept within [min, max], a limit of 0 not counting.
int ConstrainExtent(int value, int min, int max);

// The rectangle a drag of `zone` by (dx, dy) proposes for a window that started at
// `start`: the dragged edges follow the pointer, the opposite edges stay, and the size
// keeps to the limits (a clamped left or top edge stops where the size allows).
FormRect ResizedRect(const FormRect& start, EdgeZone zone, int dx, int dy,
                     const SizeLimits& limits);

// Applies a snapped position to a resize: only the dragged edges take the snap, so a
// snap never shifts the edges the user is not moving; a snap that would break the limits
// is dropped on its axis.
FormRect SnappedResize(const FormRect& proposal, int snappedX, int snappedY, EdgeZone zone,
                       const SizeLimits& limits);

}  // namespace velmo
