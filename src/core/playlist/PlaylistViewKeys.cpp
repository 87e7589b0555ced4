// The playlist view's navigation keys (TPlaylistViewModel::Key).

#include <algorithm>

#include "core/playlist/PlaylistViewModel.h"

namespace velmo {

bool TPlaylistViewModel::Key(TPlaylistKey key, bool shift) {
    // An empty list takes no key, and false tells the caller so; each handler below assumes at
    // least one entry.
    if (Count() == 0)
        return false;
    switch (key) {
        case TPlaylistKey::PageUp:
            KeyPage(true);
            break;
        case TPlaylistKey::PageDown:
            KeyPage(false);
            break;
        case TPlaylistKey::Home:
            KeyHomeEnd(true, shift);
            break;
        case TPlaylistKey::End:
            KeyHomeEnd(false, shift);
            break;
        case TPlaylistKey::Up:
            KeyUpDown(true, shift);
            break;
        case TPlaylistKey::Down:
            KeyUpDown(false, shift);
            break;
    }
    // Notifies once for any handled key, even when a handler returned early without changing
    // anything.
    Changed();
    return true;
}

void TPlaylistViewModel::KeyPage(bool up) {
    TPlaylistViewFields& f = fields_;
    const int rows = VisibleCount();
    UnselectAll();
    if (up) {
        f.TopIndex = std::max(0, f.TopIndex - rows);
        f.SelectedIndex = f.TopIndex;
    } else {
        // Selects one page below the top, capped at the last entry. TopIndex follows but stops at
        // count - rows: count 25, rows 10 and top 12 give selection 22 and top 15. With fewer
        // entries than rows, the top stays 0.
        const int s = std::min(f.TopIndex + rows, Count() - 1);
        f.TopIndex = rows < Count() ? std::min(s, Count() - rows) : 0;
        f.SelectedIndex = s;
    }
    Select(f.SelectedIndex);
}

void TPlaylistViewModel::KeyHomeEnd(bool home, bool shift) {
    TPlaylistViewFields& f = fields_;
    const int target = home ? 0 : Count() - 1;
    UnselectAll();
    if (shift)
        SelectRange(f.SelectedIndex, target);
    else
        Select(target);
    // The anchor moves to the target, and the view shows the first or the last full page.
    f.SelectedIndex = target;
    f.TopIndex = home ? 0 : std::max(0, Count() - VisibleCount());
}

void TPlaylistViewModel::KeyUpDown(bool up, bool shift) {
    TPlaylistViewFields& f = fields_;
    const int rows = VisibleCount();
    // Shift adds to the selection and never takes anything away.
    if (f.SelectedIndex > f.TopIndex + rows || f.SelectedIndex < f.TopIndex) {
        // The anchor is out of view (or there is none): start from the top row.
        f.SelectedIndex = f.TopIndex;
        if (!shift)
            UnselectAll();
        // This press only brings the anchor into view; it does not also move it.
        Select(f.SelectedIndex);
        return;
    }
    if (up) {
        // Up stops at the first entry; the upper bound rejects an anchor that is past the last
        // entry.
        if (f.SelectedIndex <= 0 || f.SelectedIndex >= Count())
            return;
        // Scrolls up by one only when the anchor sits on the top row.
        if (f.SelectedIndex == f.TopIndex && f.TopIndex > 0)
            --f.TopIndex;
        if (!shift)
            UnselectAll();
        Select(--f.SelectedIndex);
    } else {
        if (f.SelectedIndex < 0 || f.SelectedIndex >= Count() - 1)
            return;
        if (!shift)
            UnselectAll();
        Select(++f.SelectedIndex);
        // Scrolls once the anchor passes the last whole row: top 0, rows 10 and anchor 10 give top
        // 1.
        if (f.SelectedIndex - f.TopIndex > rows - 1)
            ++f.TopIndex;
    }
}

}  // namespace velmo
