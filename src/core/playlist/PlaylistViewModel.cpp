/*
 * Keeps the playlist view's state: the entries in items_ and the scroll, anchor, current-entry and
 * drag values in fields_. items_ is built with a reference back to this model as its owner. Click,
 * key and drag handlers change the entries' Selected flags and the fields, then call Changed,
 * which raises OnChange so the widget repaints. Deletions and drag-moves run inside a
 * TPlaylistUpdate on items_. They shift CurrentItem, SelectedIndex and TopIndex around each entry
 * removed or inserted.
 */
#include "core/playlist/PlaylistViewModel.h"

#include <algorithm>
#include <vector>

namespace velmo {

TPlaylistViewModel::TPlaylistViewModel() : items_(*this) {}

// Members are destroyed after this body, so items_ is torn down while PlaylistOwnerDestroying
// already returns true.
TPlaylistViewModel::~TPlaylistViewModel() {
    // The entries go with the view: nobody is told about each one.
    destroying_ = true;
}

TPlaylistViewMetrics TPlaylistViewModel::Metrics(int listWidth) const {
    return {height_, listWidth, kItemHeight, fields_.TopIndex, Count()};
}

void TPlaylistViewModel::Changed() {
    if (OnChange)
        OnChange();
}

void TPlaylistViewModel::PlaylistChanged() {
    Changed();
}

void TPlaylistViewModel::PlaylistItemDeleting(const TDDPlaylistItem& item) {
    if (OnDeleteItem)
        OnDeleteItem(item, item.LongTime);
}

void TPlaylistViewModel::SetTopIndex(int top) {
    fields_.TopIndex = std::max(top, 0);
    Changed();
}

bool TPlaylistViewModel::SetCurrentItem(int value) {
    if (value == fields_.CurrentItem)
        return false;
    // An empty list, or a value below -1 or above Count, clears the mark: with 5 entries, value 7
    // gives CurrentItem -1 with the colour hidden. Value -1 on a non-empty list takes the other
    // branch and keeps the colour shown.
    if (Count() == 0 || value < -1 || value > Count()) {
        fields_.CurrentItem = -1;
        currentHidden_ = true;
    } else {
        // Count itself is accepted: it names no entry and highlights nothing.
        fields_.CurrentItem = value;
        currentHidden_ = false;
        fields_.TopIndex = PlaylistScrollIntoView(fields_.TopIndex, value, VisibleCount(), Count());
    }
    Changed();
    return true;
}

void TPlaylistViewModel::Select(int index) {
    if (TDDPlaylistItem* item = items_.Items(index))
        item->Selected = true;
}

void TPlaylistViewModel::SelectRange(int from, int to) {
    // An anchor of -1 (none) starts the range at the first entry.
    const int first = std::max(std::min(from, to), 0);
    // Clipped to the last entry: SelectRange(7, 2) on five entries selects 2 to 4. On an empty
    // list last is -1 and nothing is selected.
    const int last = std::min(std::max(from, to), Count() - 1);
    for (int i = first; i <= last; ++i)
        items_.Items(i)->Selected = true;
}

void TPlaylistViewModel::UnselectAll() {
    for (int i = 0; i < Count(); ++i)
        items_.Items(i)->Selected = false;
}

void TPlaylistViewModel::SelectAll() {
    TPlaylistUpdate update(items_);
    for (int i = 0; i < Count(); ++i)
        items_.Items(i)->Selected = true;
}

void TPlaylistViewModel::DeleteSelected(bool flag) {
    TPlaylistUpdate update(items_);
    TPlaylistViewFields& f = fields_;
    // Walks backwards so that deleting entry i leaves the indexes still to visit unchanged. With
    // current 3, deleting 3 and then 1 leaves CurrentItem at 1, hidden.
    for (int i = Count() - 1; i >= 0; --i) {
        if (items_.Items(i)->Selected != flag)
            continue;
        // The playing entry's successor must not turn current: the mark moves to the
        // entry before it and is drawn without the current colour.
        if (i == f.CurrentItem) {
            --f.CurrentItem;
            currentHidden_ = true;
        } else if (i < f.CurrentItem) {
            --f.CurrentItem;
        }
        items_.Delete(i);
    }
    if (Count() < f.TopIndex)
        f.TopIndex = 0;
    // An anchor on the place just past the last entry names no entry either.
    if (f.SelectedIndex >= Count())
        f.SelectedIndex = -1;
    // Pulls the view back so that the last page is full: with 20 entries left, 10 rows and top 15,
    // 19 < 25 and top becomes 10.
    if (Count() - 1 < f.TopIndex + VisibleCount())
        f.TopIndex = std::max(0, Count() - VisibleCount());
}

bool TPlaylistViewModel::Press(int index, bool shift, bool ctrl) {
    bool beginDrag = false;
    // Shift rebuilds the selection as the range from the anchor to the click. The anchor itself
    // stays, so repeated Shift clicks pivot on it.
    if (shift) {
        UnselectAll();
        if (index >= 0 && fields_.SelectedIndex >= 0)
            SelectRange(fields_.SelectedIndex, index);
    } else if (!ctrl) {
        if (index < 0) {
            UnselectAll();
            fields_.SelectedIndex = -1;
        } else if (items_.Items(index)->Selected) {
            // The selection stays, so that a multi-selection can be dragged.
            fields_.SelectedIndex = index;
        } else {
            UnselectAll();
            fields_.SelectedIndex = index;
            Select(index);
            beginDrag = true;
        }
    } else if (TDDPlaylistItem* item = items_.Items(index)) {
        fields_.SelectedIndex = index;
        item->Selected = !item->Selected;
    }
    Changed();
    return beginDrag;
}

// Unlike SetCurrentItem, this does not scroll the entry into view.
bool TPlaylistViewModel::Activate(int index) {
    if (items_.Items(index) == nullptr)
        return false;
    fields_.CurrentItem = index;
    currentHidden_ = false;
    Changed();
    return true;
}

bool TPlaylistViewModel::EnterSelected() {
    if (items_.Items(fields_.SelectedIndex) == nullptr)
        return false;
    fields_.CurrentItem = fields_.SelectedIndex;
    currentHidden_ = false;
    Changed();
    return true;
}

bool TPlaylistViewModel::DragOver(int y, int listWidth) {
    // Set before the position check, so a drag above the view still counts as a reorganising drag
    // when EndDrag runs.
    fields_.Reorganising = true;
    const TPlaylistViewMetrics m = Metrics(listWidth);
    const int index = PlaylistDropIndexAt(m, y);
    if (index < 0)
        return false;
    const int markerY = PlaylistItemRect(m, index).Top;
    if (markerY != fields_.DropY) {
        fields_.DropY = markerY;
        Changed();
    }
    return true;
}

void TPlaylistViewModel::EndDrag(bool droppedOnList, int targetIndex) {
    if (fields_.Reorganising) {
        TPlaylistUpdate update(items_);
        if (droppedOnList)
            MoveSelectionTo(targetIndex);
        fields_.Reorganising = false;
        fields_.DropY = -1;
        return;
    }
    // Released without dragging over the list: only the anchor stays selected.
    UnselectAll();
    Select(fields_.SelectedIndex);
    Changed();
}

void TPlaylistViewModel::MoveSelectionTo(int target) {
    TPlaylistUpdate update(items_);
    TPlaylistViewFields& f = fields_;
    // Moving deletes no song: nobody hears of the entries taken out behind the copies.
    const bool wasReorganising = f.Reorganising;
    f.Reorganising = true;

    const bool hadCurrent = f.CurrentItem >= 0 && f.CurrentItem < Count();
    if (hadCurrent) {
        // The index goes stale as copies are inserted and originals deleted. So the mark travels
        // in the entry's WasCurrent flag, which the copy carries, and CurrentItem holds the
        // sentinel meanwhile.
        items_.Items(f.CurrentItem)->WasCurrent = true;
        f.CurrentItem = kMovingCurrent;
    }
    std::vector<TDDPlaylistItem> moving;
    for (int i = 0; i < Count(); ++i) {
        if (items_.Items(i)->Selected) {
            moving.push_back(*items_.Items(i));
            moving.back().Selected = false;
        }
    }
    // Trace with A B C D, B and D selected, target 1: the copies go in at 1 and 2, giving A B' D'
    // B C D. The still-selected originals are then deleted from the end, leaving A B' D' C.
    const int at = target < 0 || target > Count() ? Count() : target;
    for (std::size_t k = 0; k < moving.size(); ++k)
        *items_.Insert(at + static_cast<int>(k)) = moving[k];
    for (int i = Count() - 1; i >= 0; --i) {
        if (items_.Items(i)->Selected)
            items_.Delete(i);
    }
    if (f.CurrentItem == kMovingCurrent) {
        f.CurrentItem = -1;
        for (int i = 0; i < Count(); ++i) {
            if (TDDPlaylistItem* item = items_.Items(i); item->WasCurrent) {
                f.CurrentItem = i;
                item->WasCurrent = false;
                break;
            }
        }
    }
    // Restored rather than cleared, so a move started from EndDrag, which already set
    // Reorganising, leaves clearing it to EndDrag.
    f.Reorganising = wasReorganising;
}

}  // namespace velmo
