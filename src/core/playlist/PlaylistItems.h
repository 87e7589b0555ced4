#pragma once
// The ordered entries of the playlist, owned by the playlist view. Changes notify the
// owner so that it repaints; BeginUpdate/EndUpdate (or TPlaylistUpdate) fold the changes
// of a bracket into one notification at the outermost EndUpdate.
//
// Entries are held by pointer, so a reference to an entry stays valid until that entry
// is deleted. Sorting and dragging rebuild the order, so callers keep indices (or an
// entry's Id) across such operations, not references.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/playlist/PlaylistItem.h"
#include "core/playlist/PlaylistOwner.h"

namespace velmo {

class TDDPlaylistItems {
  public:
    explicit TDDPlaylistItems(TDDPlaylistOwner& owner);
    // Destroying the collection means the owner goes too: the entries go without events.
    ~TDDPlaylistItems();
    TDDPlaylistItems(const TDDPlaylistItems&) = delete;
    TDDPlaylistItems& operator=(const TDDPlaylistItems&) = delete;

    // Appends an empty entry.
    TDDPlaylistItem& Add();
    // Inserts an empty entry before `index` (Count appends); nullptr when out of range.
    TDDPlaylistItem* Insert(int index);
    // Destroys the entry at `index`; the owner's indices are left to the caller. False
    // when out of range.
    bool Delete(int index);
    // Resets the owner's position fields, then removes every entry.
    void Clear();
    // Replaces the entries with copies of `other`'s.
    void Assign(const TDDPlaylistItems& other);

    TDDPlaylistItem* Items(int index);
    const TDDPlaylistItem* Items(int index) const;
    int Count() const { return static_cast<int>(items_.size()); }

    // The index of the entry with this Id, or -1 (it was deleted).
    int IndexOfId(TPlaylistItemId id) const;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    // The caller changed entry fields: notify now, or at the end of the current update.
    void Changed();

    // Reorders by kind (TPlaylistSortKind); keeps the current entry current, clears the
    // selection and scrolls to the top. Shuffling draws from the clock unless `seed` is
    // given.
    void Sort(std::uint8_t kind, std::optional<std::uint64_t> seed = std::nullopt);

    TDDPlaylistOwner& Owner() const { return owner_; }

  private:
    using Entry = std::unique_ptr<TDDPlaylistItem>;

    void Adopt(TDDPlaylistItem& item, int index);
    void Renumber(int from);
    void NotifyDeleting(const TDDPlaylistItem& item);
    void TakeAllInto(std::vector<Entry>& out);
    void PutBack(std::vector<Entry>& entries, bool reversed);

    TDDPlaylistOwner& owner_;
    std::vector<Entry> items_;
    int updateCount_ = 0;
};

// BeginUpdate for the lifetime of the object.
class [[nodiscard]] TPlaylistUpdate {
  public:
    explicit TPlaylistUpdate(TDDPlaylistItems& items) : items_(items) { items_.BeginUpdate(); }
    ~TPlaylistUpdate() { items_.EndUpdate(); }
    TPlaylistUpdate(const TPlaylistUpdate&) = delete;
    TPlaylistUpdate& operator=(const TPlaylistUpdate&) = delete;

  private:
    TDDPlaylistItems& items_;
};

}  // namespace velmo
