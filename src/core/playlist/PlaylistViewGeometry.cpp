/*
 * Computes row positions, hit tests, scrolling and column layout from plain integers. A row lies
 * at (index - topIndex) * itemHeight from the view's top. The hit tests reverse that with integer
 * division, so each one first turns away a negative y and a non-positive row height.
 */
#include "core/playlist/PlaylistViewGeometry.h"

#include <algorithm>

namespace velmo {

namespace {

// Division that rounds toward minus infinity, for centring ink taller than its row.
int FloorDiv(int a, int b) {
    // C++ division truncates toward zero. When there is a remainder and the signs differ, the
    // result steps one lower: -3 / 2 truncates to -1 and becomes -2.
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

TRect PlaylistItemRect(const TPlaylistViewMetrics& m, int index) {
    // The row just above the top is allowed; it starts at y = -itemHeight.
    if (index < m.topIndex - 1)
        return {};
    const int y = (index - m.topIndex) * m.itemHeight;
    if (y >= m.height)
        return {};
    return {0, y, m.listWidth, y + m.itemHeight};
}

int PlaylistItemAt(const TPlaylistViewMetrics& m, int y) {
    if (y < 0 || m.itemHeight <= 0)
        return -1;
    const int i = m.topIndex + y / m.itemHeight;
    // With height 50 and itemHeight 14, VisibleCount is 3, so y 45 (row 3, partly shown) gives -1.
    if (i <= m.count - 1 && i <= m.topIndex + m.VisibleCount() - 1)
        return i;
    return -1;
}

int PlaylistDropIndexAt(const TPlaylistViewMetrics& m, int y) {
    if (y < 0 || m.itemHeight <= 0)
        return -1;
    const int i = y / m.itemHeight + m.topIndex;
    // Every row below the last entry folds to count, a drop at the end.
    return i > m.count - 1 ? m.count : i;
}

int PlaylistScrollIntoView(int topIndex, int index, int rows, int count) {
    if (index < topIndex)
        return std::max(index, 0);
    // Puts the entry on the last whole row: top 0, rows 10, index 15 gives 6, never past count -
    // rows.
    if (index > topIndex + rows - 1)
        return std::clamp(index - rows + 1, 0, std::max(count - rows, 0));
    return topIndex;
}

int PlaylistAutoScrollStep(int dropY, int height, int itemHeight, int scrollMax) {
    if (scrollMax <= 0)
        return 0;
    // This test runs before the top test, so in a view only one row high the downward step wins.
    if (dropY >= height - itemHeight)
        return 1;
    if (dropY <= 0)
        return -1;
    return 0;
}

TPlaylistScrollBarLayout LayoutPlaylistScrollBar(const TPlaylistScrollBarParams& p) {
    TPlaylistScrollBarLayout layout;
    layout.bounds = RectXYWH(p.width - p.barWidth, p.topMargin, p.barWidth,
                             p.height - p.bottomMargin - p.topMargin);
    const int rows = p.itemHeight > 0 ? p.height / p.itemHeight : 0;
    // With 100 entries, height 140 and itemHeight 14, there are 10 rows and max is 90.
    layout.max = std::max(p.count - rows, 0);
    // Compared in 64 bits: a long list times the row height must not wrap around.
    layout.visible = !p.autoHide || static_cast<long long>(p.height) <
                                        static_cast<long long>(p.count) * p.itemHeight;
    return layout;
}

TPlaylistRowLayout LayoutPlaylistRow(const TRect& row, bool showNumbers, bool showLength,
                                     int numberWidth, int lengthWidth) {
    TPlaylistRowLayout layout;
    TRect rect = row;
    layout.numberX = rect.Left + 3;
    if (showNumbers)
        rect.Left += numberWidth;
    // The gap before the length column is kept even without the column, so captions end
    // at the same place whichever columns show.
    if (showNumbers || showLength)
        rect.Right -= lengthWidth + 3;
    layout.caption = rect;
    if (showLength)
        layout.length = {rect.Right, rect.Top, rect.Right + lengthWidth, rect.Bottom};
    return layout;
}

int PlaylistRowBaseline(const TRect& row, int inkAscent, int inkDescent) {
    // Row height 13, ascent 12 and descent 4 give FloorDiv(-3, 2) = -2, so the baseline is Top +
    // 10. Truncating division would give Top + 11 and push the descenders further below the row.
    return row.Top + FloorDiv(row.Height() - (inkAscent + inkDescent), 2) + inkAscent;
}

}  // namespace velmo
