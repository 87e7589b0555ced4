#pragma once
// An integer rectangle with exclusive right and bottom edges, the unit of every block
// transfer and hit test of the skinned drawing. Skins describe pieces as x, y, w, h;
// RectXYWH makes the rectangle from that form.

#include <algorithm>

namespace velmo {

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(int x, int y) const {
        return x >= Left && x < Right && y >= Top && y < Bottom;
    }
    constexpr TRect Offset(int dx, int dy) const {
        return {Left + dx, Top + dy, Right + dx, Bottom + dy};
    }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect RectXYWH(int x, int y, int w, int h) {
    return {x, y, x + w, y + h};
}

// The common part of two rectangles; an empty result is normalised to all zeros so that
// callers can test it with IsEmpty alone.
constexpr TRect Intersect(const TRect& a, const TRect& b) {
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    return r.IsEmpty() ? TRect{} : r;
}

}  // namespace velmo

namespace velmo {

// A piece of a skin image as skins write it: top-left corner and size.
struct TSkinRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    constexpr TRect ToRect() const { return RectXYWH(x, y, w, h); }
    friend constexpr bool operator==(const TSkinRect&, const TSkinRect&) = default;
};

}  // namespace velmo
