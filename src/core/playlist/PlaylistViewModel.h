#pragma once
// The state and rules of the playlist view without its window: the entries it owns, the
// top row, the selection anchor, the current (playing) entry and whether its colour is
// suppressed, the drop marker; and what clicks, keys, deletions and a drag-move do to
// them. The view widget forwards its events here and paints what this holds.
//
// Every operation leaves the fields consistent: TopIndex is never negative and never
// beyond what the entries need, and the selection anchor names an entry or is -1.

#include <functional>

#include "core/playlist/PlaylistItems.h"
#include "core/playlist/PlaylistOwner.h"
#include "core/playlist/PlaylistViewGeometry.h"

namespace velmo {

enum class TPlaylistKey { PageUp, PageDown, Home, End, Up, Down };

class TPlaylistViewModel final : public TDDPlaylistOwner {
  public:
    static constexpr int kItemHeight = 14;
    // Marks the current entry while a drag-move rebuilds the list.
    static constexpr int kMovingCurrent = -5;

    TPlaylistViewModel();
    ~TPlaylistViewModel() override;
    TPlaylistViewModel(const TPlaylistViewModel&) = delete;
    TPlaylistViewModel& operator=(const TPlaylistViewModel&) = delete;

    TDDPlaylistItems& Items() { return items_; }
    const TDDPlaylistItems& Items() const { return items_; }
    int Count() const { return items_.Count(); }

    int TopIndex() const { return fields_.TopIndex; }
    int SelectedIndex() const { return fields_.SelectedIndex; }
    int CurrentItem() const { return fields_.CurrentItem; }
    int DropY() const { return fields_.DropY; }
    bool Reorganising() const { return fields_.Reorganising; }
    bool CurrentHidden() const { return currentHidden_; }

    // The view's height decides how many rows show.
    int Height() const { return height_; }
    void SetHeight(int height) { height_ = height; }
    int VisibleCount() const { return height_ / kItemHeight; }
    // The row arithmetic for a list `listWidth` pixels wide.
    TPlaylistViewMetrics Metrics(int listWidth) const;

    // The scroll bar moved: show from `top` (never negative).
    void SetTopIndex(int top);
    // False when nothing changed.
    bool SetCurrentItem(int value);
    void UnselectAll();
    void SelectAll();
    void DeleteSelected(bool flag);

    // A left press on entry `index` (-1: none) with the modifiers held. True when the
    // press starts a drag of the selection.
    bool Press(int index, bool shift, bool ctrl);
    // A double click on entry `index`: it becomes current. False when `index` is no entry.
    bool Activate(int index);
    // Enter: the anchor becomes current. False when there is no anchor (or no entry).
    bool EnterSelected();
    // The navigation keys; Shift extends the selection. False on an empty list.
    bool Key(TPlaylistKey key, bool shift);

    // A drag over the list at height y of a list `listWidth` wide: marks the list as
    // reorganising and puts the drop marker on the top edge of the row the selection
    // would go before. False when y is above the view (no marker there).
    bool DragOver(int y, int listWidth);
    // The drag ended. Dropped on the list: the selection moves before `targetIndex`
    // (-1: to the end). Otherwise a drag that never reached the list leaves only the
    // anchor selected.
    void EndDrag(bool droppedOnList, int targetIndex);
    // Moves the selected entries, in order and unselected, before entry `target` (-1 or
    // Count: to the end); the current entry stays current wherever it goes.
    void MoveSelectionTo(int target);

    // Raised whenever the entries or the fields above changed and the view should show it.
    std::function<void()> OnChange;
    TOnDeleteItem OnDeleteItem;

    // TDDPlaylistOwner
    TPlaylistViewFields& PlaylistFields() override { return fields_; }
    void PlaylistChanged() override;
    void PlaylistItemDeleting(const TDDPlaylistItem& item) override;
    bool PlaylistOwnerDestroying() const override { return destroying_; }

  private:
    void Select(int index);
    // Selects every entry from `from` to `to`, in either direction, within the list.
    void SelectRange(int from, int to);
    void Changed();
    void KeyUpDown(bool up, bool shift);
    void KeyPage(bool up);
    void KeyHomeEnd(bool home, bool shift);

    TPlaylistViewFields fields_;
    TDDPlaylistItems items_;
    bool currentHidden_ = false;
    bool destroying_ = false;
    int height_ = 0;
};

}  // namespace velmo
