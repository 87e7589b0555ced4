#pragma once
// The nine pieces of a skinned window frame and where they go for a given window size:
// four corners drawn once, edge tiles repeated along the edges, an optional centre piece
// in the middle of the top edge, all over an interior of one colour. Tiles may run under
// the next corner; corners are placed after the tiles beside them and cover the overrun.

#include <vector>

#include "core/gfx/TRect.h"

namespace velmo {

class FramePieces {
  public:
    // Every corner and edge starts as (0, 0, 5, 5), the centre piece as none.
    TSkinRect TL{0, 0, 5, 5}, TR{0, 0, 5, 5}, BL{0, 0, 5, 5}, BR{0, 0, 5, 5};
    TSkinRect RM{0, 0, 5, 5}, TC{0, 0, 0, 0};

    const TSkinRect& TM() const { return tm_; }
    const TSkinRect& BM() const { return bm_; }
    const TSkinRect& LM() const { return lm_; }
    // A tile that would not advance (width or height of 0 or less) steps by 5 pixels, so
    // that tiling always ends.
    void SetTM(const TSkinRect& r);
    void SetBM(const TSkinRect& r);
    void SetLM(const TSkinRect& r);

    friend bool operator==(const FramePieces&, const FramePieces&) = default;

  private:
    TSkinRect tm_{0, 0, 5, 5}, bm_{0, 0, 5, 5}, lm_{0, 0, 5, 5};
};

struct PiecePlacement {
    TSkinRect source;  // in the frame image
    int x = 0;         // where its top-left corner goes in the window
    int y = 0;
    friend bool operator==(const PiecePlacement&, const PiecePlacement&) = default;
};

// Every piece at full size, in drawing order, for a window of width x height.
std::vector<PiecePlacement> PlaceFramePieces(const FramePieces& frame, int width, int height);

}  // namespace velmo
