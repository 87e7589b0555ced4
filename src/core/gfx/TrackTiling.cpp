#include "core/gfx/TrackTiling.h"

#include <algorithm>

namespace velmo {

namespace {

// Collects the pieces of one tiled track, in coordinates along its axis.
class AxisTiler {
  public:
    explicit AxisTiler(bool vertical) : vertical_(vertical) {}

    int Length(const TSkinRect& tile) const { return vertical_ ? tile.h : tile.w; }

    // `length` pixels of `tile` from `offset` along the axis, drawn at `at`.
    void Piece(const TSkinRect& tile, int offset, int length, int at) {
        if (length <= 0)
            return;
        if (vertical_)
            blits_.push_back({RectXYWH(tile.x, tile.y + offset, tile.w, length), 0, at});
        else
            blits_.push_back({RectXYWH(tile.x + offset, tile.y, length, tile.h), at, 0});
    }

    std::vector<TileBlit> Take() { return std::move(blits_); }

  private:
    bool vertical_;
    std::vector<TileBlit> blits_;
};

}  // namespace

std::vector<TileBlit> SliderTrackBlits(const SliderTrackInput& in) {
    const bool vertical = in.kind == TDDSliderKind::skVertical;
    const bool complex = in.style == TDDSliderStyle::ssComplex;
    const TSkinRect& before = vertical ? in.tileA : in.tileB;
    const TSkinRect& after = vertical ? in.tileB : in.tileA;
    const int extent = vertical ? in.height : in.width;
    const int b = in.border;
    const int p = in.thumbPos;
    AxisTiler tiler(vertical);
    const int middle = tiler.Length(after) - 2 * b;
    const int beforeMiddle = tiler.Length(before) - 2 * b;

    if (b > 0) {
        tiler.Piece(after, 0, b, 0);
        if (!complex)
            tiler.Piece(before, 0, p, 0);
    }
    if (middle > 0) {
        int at = b;
        bool jumped = false;
        do {
            if (at < p && !complex) {
                tiler.Piece(before, b, beforeMiddle, at);
            } else {
                // The after-tile starts at the thumb, once.
                if (!jumped && !complex && p > b) {
                    at = p;
                    jumped = true;
                }
                tiler.Piece(after, b, middle, at);
            }
            at += middle;
        } while (at < extent);
        // The last before-tile may run under the thumb and past it; the after-tile is
        // drawn again so that it starts exactly at the thumb.
        if (!complex)
            tiler.Piece(after, b, middle, std::max(b, p));
    }
    if (b > 0) {
        tiler.Piece(after, tiler.Length(after) - b, b, extent - b);
        if (!complex && extent - b < p)
            tiler.Piece(before, tiler.Length(before) - b, p - (extent - b), extent - b);
    }
    return tiler.Take();
}

std::vector<TileBlit> ScrollBarTrackBlits(int height, const TSkinRect& track, int border) {
    AxisTiler tiler(true);
    if (border > 0)
        tiler.Piece(track, 0, border, 0);
    const int middle = track.h - 4 * border;
    if (middle > 0) {
        int y = border;
        do {
            tiler.Piece(track, border, middle, y);
            y += middle;
        } while (y < height);
    }
    if (border > 0)
        tiler.Piece(track, track.h - border, border, height - border);
    return tiler.Take();
}

}  // namespace velmo
