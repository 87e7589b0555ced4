#pragma once
// What the entry collection needs from the view that owns it: the view's position fields,
// which clearing and sorting reset, and two notifications. Keeping this small lets the
// collection work (and be tested) without a window; TPlainPlaylistOwner is the windowless
// owner.

#include <functional>

#include "core/playlist/PlaylistItem.h"

namespace velmo {

// The view's fields that the collection reads and writes directly (no scrolling or
// repainting side effects, unlike the view's own setters).
struct TPlaylistViewFields {
    int TopIndex = 0;           // first row shown, never negative
    int SelectedIndex = -1;     // selection anchor, -1 none
    int CurrentItem = -1;       // the playing entry, -1 none
    int DropY = -1;             // y of the drop marker while dragging, -1 none
    bool Reorganising = false;  // a sort or a drag is rebuilding the list
};

// Raised for each entry being destroyed, with its length in days.
using TOnDeleteItem = std::function<void(const TDDPlaylistItem& sender, double length)>;

class TDDPlaylistOwner {
  public:
    virtual ~TDDPlaylistOwner() = default;

    virtual TPlaylistViewFields& PlaylistFields() = 0;
    // The entries changed; the view repaints at once.
    virtual void PlaylistChanged() = 0;
    // An entry is about to be destroyed. Not called while the owner is reorganising or
    // being destroyed.
    virtual void PlaylistItemDeleting(const TDDPlaylistItem& item) = 0;
    // True while the owner is being torn down; deletions then raise nothing.
    virtual bool PlaylistOwnerDestroying() const { return false; }
};

// An owner without a window: the fields plus optional callbacks. Headless callers, tests
// and benchmarks use it; a view may build on it.
class TPlainPlaylistOwner : public TDDPlaylistOwner {
  public:
    TPlaylistViewFields Fields;
    std::function<void()> OnChange;
    TOnDeleteItem OnDeleteItem;

    TPlaylistViewFields& PlaylistFields() override { return Fields; }
    void PlaylistChanged() override {
        if (OnChange)
            OnChange();
    }
    void PlaylistItemDeleting(const TDDPlaylistItem& item) override {
        if (OnDeleteItem)
            OnDeleteItem(item, item.LongTime);
    }
};

}  // namespace velmo
