#pragma once
// The layout arithmetic of the playlist view: which entry a row shows, where a row and
// its number, caption and length columns lie, where the scroll bar goes, and how far the
// list scrolls to bring an entry into view. Pure functions of a few numbers, so the view's
// rules are checked without a window.

#include "core/gfx/TRect.h"

namespace velmo {

// What the row arithmetic depends on.
struct TPlaylistViewMetrics {
    int height = 0;     // the view's height
    int listWidth = 0;  // the rows' width: the scroll bar's left edge when it shows
    int itemHeight = 14;
    int topIndex = 0;
    int count = 0;

    // Whole rows that fit (a partly visible last row does not count).
    int VisibleCount() const { return itemHeight > 0 ? height / itemHeight : 0; }
};

// The row of entry `index`: empty unless it is at most one row above the top and starts
// above the bottom edge.
TRect PlaylistItemRect(const TPlaylistViewMetrics& m, int index);
// The entry shown at height y, or -1 (above the view, past the last entry, or in the
// partly visible row at the bottom).
int PlaylistItemAt(const TPlaylistViewMetrics& m, int y);
// Where a dragged selection would go when dropped at height y: an entry index, Count
// below the last entry, -1 above the view.
int PlaylistDropIndexAt(const TPlaylistViewMetrics& m, int y);

// The TopIndex that shows entry `index` within `rows` rows: unchanged when it is already
// shown, else the least scrolling that brings it in, kept within 0 .. count - rows.
int PlaylistScrollIntoView(int topIndex, int index, int rows, int count);

// The drag auto-scroll: +1 (down) while the drop marker sits on the bottom row, -1 (up)
// while it sits on the top one, 0 otherwise or when there is nothing to scroll.
int PlaylistAutoScrollStep(int dropY, int height, int itemHeight, int scrollMax);

struct TPlaylistScrollBarLayout {
    TRect bounds;  // in the view's coordinates
    bool visible = true;
    int max = 0;  // rows that lie beyond one screenful
};

struct TPlaylistScrollBarParams {
    int width = 0;
    int height = 0;
    int count = 0;
    int itemHeight = 14;
    int barWidth = 0;
    int topMargin = 0;
    int bottomMargin = 0;
    bool autoHide = false;
};

// The scroll bar along the right edge between its margins; with auto-hide it shows only
// when the entries are taller than the view.
TPlaylistScrollBarLayout LayoutPlaylistScrollBar(const TPlaylistScrollBarParams& p);

// Where the parts of one row go, given the widths of the number and length columns.
struct TPlaylistRowLayout {
    int numberX = 0;  // left of the "n." text
    TRect caption;    // the caption, cut with an ellipsis to this width
    TRect length;     // the length, right-aligned here; empty without the length column
};

TPlaylistRowLayout LayoutPlaylistRow(const TRect& row, bool showNumbers, bool showLength,
                                     int numberWidth, int lengthWidth);

// The baseline of a row's text, given how far the font's ink reaches above the baseline
// (accents, CJK glyphs) and below it (descenders, the baseline row included): the ink is
// centred in the row, so a font whose cell is taller than the row keeps its descenders.
int PlaylistRowBaseline(const TRect& row, int inkAscent, int inkDescent);

}  // namespace velmo
