/*
 * Owns the entries as unique pointers in list order. It keeps each entry's collection pointer and
 * index in step with its position, renumbering from the first changed position after an insert or
 * delete. The owner hears of changes through PlaylistChanged: once per change outside an update,
 * or once when the outermost EndUpdate brings the nesting back to zero. The owner is told of a
 * deletion before the entry is destroyed, except while reorganising or while the owner is being
 * destroyed. Sort takes every entry out, reorders the entries and puts them back, carrying the
 * current entry across with its WasCurrent mark.
 */
#include "core/playlist/PlaylistItems.h"

#include <chrono>

#include "core/playlist/PlaylistSort.h"

namespace velmo {

namespace {

std::uint64_t ClockSeed() {
    // Seeds a shuffle when the caller gives no seed.
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace

TDDPlaylistItems::TDDPlaylistItems(TDDPlaylistOwner& owner) : owner_(owner) {}

TDDPlaylistItems::~TDDPlaylistItems() = default;

TDDPlaylistItem& TDDPlaylistItems::Add() {
    // Insert at Count() is always in range, so the dereference never meets nullptr.
    return *Insert(Count());
}

TDDPlaylistItem* TDDPlaylistItems::Insert(int index) {
    if (index < 0 || index > Count())
        return nullptr;
    auto entry = std::make_unique<TDDPlaylistItem>();
    TDDPlaylistItem* item = entry.get();
    items_.insert(items_.begin() + index, std::move(entry));
    // Every entry from `index` on has moved one place, so all of them are renumbered.
    Renumber(index);
    Changed();
    return item;
}

bool TDDPlaylistItems::Delete(int index) {
    if (index < 0 || index >= Count())
        return false;
    // The owner is told while the entry still exists, so it can still read it.
    NotifyDeleting(*items_[index]);
    items_.erase(items_.begin() + index);
    Renumber(index);
    Changed();
    return true;
}

void TDDPlaylistItems::Clear() {
    // The view fields are reset even when the list is already empty.
    TPlaylistViewFields& f = owner_.PlaylistFields();
    f.TopIndex = 0;
    f.SelectedIndex = -1;
    f.CurrentItem = -1;
    f.DropY = -1;
    if (items_.empty())
        return;
    BeginUpdate();
    // Removing from the back shifts nothing, and no renumbering is needed since nothing remains.
    while (!items_.empty()) {
        NotifyDeleting(*items_.back());
        items_.pop_back();
    }
    Changed();
    EndUpdate();
}

void TDDPlaylistItems::Assign(const TDDPlaylistItems& other) {
    if (&other == this)
        return;
    BeginUpdate();
    // Clear's own BeginUpdate/EndUpdate nest inside this one, so the owner hears of the whole
    // assignment once.
    Clear();
    for (const auto& e : other.items_)
        Add() = *e;
    EndUpdate();
}

TDDPlaylistItem* TDDPlaylistItems::Items(int index) {
    return index >= 0 && index < Count() ? items_[index].get() : nullptr;
}

const TDDPlaylistItem* TDDPlaylistItems::Items(int index) const {
    return index >= 0 && index < Count() ? items_[index].get() : nullptr;
}

int TDDPlaylistItems::IndexOfId(TPlaylistItemId id) const {
    for (const auto& e : items_) {
        if (e->id_ == id)
            return e->index_;
    }
    return -1;
}

void TDDPlaylistItems::BeginUpdate() {
    ++updateCount_;
}

void TDDPlaylistItems::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate does nothing.
    if (updateCount_ == 0)
        return;
    if (--updateCount_ == 0)
        owner_.PlaylistChanged();
}

void TDDPlaylistItems::Changed() {
    if (updateCount_ == 0)
        owner_.PlaylistChanged();
}

void TDDPlaylistItems::Sort(std::uint8_t kind, std::optional<std::uint64_t> seed) {
    if (items_.empty())
        return;
    BeginUpdate();
    // While Reorganising is set, NotifyDeleting stays silent, since the entries are only taken out
    // and put back.
    owner_.PlaylistFields().Reorganising = true;
    // CurrentItem is read here, before the Clear below resets it to -1.
    const int current = owner_.PlaylistFields().CurrentItem;
    // The view accepts CurrentItem == Count, which names no entry.
    if (current >= 0 && current < Count())
        items_[current]->WasCurrent = true;

    std::vector<Entry> entries;
    TakeAllInto(entries);
    // With the entries already taken out, Clear only resets the view fields. CurrentItem becomes
    // -1 until PutBack finds the marked entry.
    Clear();
    if (kind == static_cast<std::uint8_t>(TPlaylistSortKind::Shuffle))
        Shuffle(entries, seed.value_or(ClockSeed()));
    else if (IsComparisonSort(kind))
        SortByComparison(kind, entries);
    // Reverse puts the entries back in opposite order; a kind that is neither shuffle, comparison
    // nor reverse leaves the order as it was. Example: A B C reversed gives C B A, and a current B
    // stays at index 1.
    PutBack(entries, kind == static_cast<std::uint8_t>(TPlaylistSortKind::Reverse));

    TPlaylistViewFields& f = owner_.PlaylistFields();
    f.SelectedIndex = -1;
    f.Reorganising = false;
    EndUpdate();
}

void TDDPlaylistItems::Adopt(TDDPlaylistItem& item, int index) {
    item.collection_ = this;
    item.index_ = index;
}

void TDDPlaylistItems::Renumber(int from) {
    for (int i = from; i < Count(); ++i)
        Adopt(*items_[i], i);
}

void TDDPlaylistItems::NotifyDeleting(const TDDPlaylistItem& item) {
    if (owner_.PlaylistFields().Reorganising || owner_.PlaylistOwnerDestroying())
        return;
    owner_.PlaylistItemDeleting(item);
}

// Takes the entries out as the detached copies a reorganisation works on: no longer in
// the collection and no longer selected.
void TDDPlaylistItems::TakeAllInto(std::vector<Entry>& out) {
    // A moved-from vector is valid but unspecified; clear() makes it certainly empty.
    out = std::move(items_);
    items_.clear();
    for (auto& e : out) {
        e->collection_ = nullptr;
        e->index_ = -1;
        e->Selected = false;
    }
}

void TDDPlaylistItems::PutBack(std::vector<Entry>& entries, bool reversed) {
    items_.reserve(entries.size());
    auto append = [this](Entry& e) {
        TDDPlaylistItem& item = *e;
        items_.push_back(std::move(e));
        // The index is taken after push_back, so it is the new last position.
        Adopt(item, Count() - 1);
        if (item.WasCurrent) {
            owner_.PlaylistFields().CurrentItem = item.index_;
            item.WasCurrent = false;
        }
    };
    if (reversed) {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            append(*it);
    } else {
        for (auto& e : entries)
            append(e);
    }
    entries.clear();
    // Inside Sort's update this does not notify; Sort's EndUpdate does.
    Changed();
}

}  // namespace velmo
