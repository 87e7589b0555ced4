/*
 * Lists the frame pieces with their window positions in drawing order: the top row, then the side
 * columns, then the bottom row. The edge tiles go through setters that keep their advance above 0,
 * so every tiling loop ends.
 */
#include "core/skin/FramePieces.h"

namespace velmo {

namespace {

// `extent` picks the axis the tile advances along: w for the top and bottom tiles, h for the left
// tile.
TSkinRect WithAdvance(TSkinRect r, int TSkinRect::*extent) {
    if (r.*extent <= 0)
        r.*extent = 5;
    return r;
}

// Places `tile` along a row at x = start, start + tile.w, ... while x stays at or before
// `last`.
void TileRow(std::vector<PiecePlacement>& out, const TSkinRect& tile, int start, int last, int y) {
    for (int x = start; x <= last; x += tile.w)
        out.push_back({tile, x, y});
}

}  // namespace

void FramePieces::SetTM(const TSkinRect& r) {
    tm_ = WithAdvance(r, &TSkinRect::w);
}
void FramePieces::SetBM(const TSkinRect& r) {
    bm_ = WithAdvance(r, &TSkinRect::w);
}
void FramePieces::SetLM(const TSkinRect& r) {
    lm_ = WithAdvance(r, &TSkinRect::h);
}

std::vector<PiecePlacement> PlaceFramePieces(const FramePieces& f, int width, int height) {
    std::vector<PiecePlacement> out;
    const TSkinRect& TM = f.TM();
    const TSkinRect& BM = f.BM();
    const TSkinRect& LM = f.LM();
    out.push_back({f.TL, 0, 0});
    if (f.TC.w <= 0) {
        TileRow(out, TM, f.TL.w, width - f.TR.w, 0);
    } else {
        // With width 200 and a 40-wide centre piece, the piece goes at 80. The left tiles run from
        // TL.w to 80, and the piece drawn after them covers their overrun.
        const int m = (width >> 1) - (f.TC.w >> 1);
        TileRow(out, TM, f.TL.w, m, 0);
        out.push_back({f.TC, m, 0});
        TileRow(out, TM, m + f.TC.w, width - f.TR.w, 0);
    }
    out.push_back({f.TR, width - f.TR.w, 0});
    // Both sides step by the left tile's height, so the right tile is drawn on the same rows.
    for (int y = f.TL.h; y <= height - f.BL.h; y += LM.h) {
        out.push_back({LM, 0, y});
        out.push_back({f.RM, width - f.RM.w, y});
    }
    out.push_back({f.BL, 0, height - f.BL.h});
    TileRow(out, BM, f.BL.w, width - f.BR.w, height - BM.h);
    out.push_back({f.BR, width - f.BR.w, height - f.BR.h});
    return out;
}

}  // namespace velmo
