#include "core/lyrics/LyricHandle.h"

#include <algorithm>

#include "core/lyrics/LrcScanner.h"

namespace velmo {

void TLyricHandle::Clear() {
    items_.clear();
    Info = TLRCInfo{};
}

void TLyricHandle::Add(const TLyricItem& item) {
    items_.push_back(item);
}

bool TLyricHandle::Insert(int index, const TLyricItem& item) {
    if (index < 0 || index > Count())
        return false;
    items_.insert(items_.begin() + index, item);
    return true;
}

bool TLyricHandle::Delete(int index) {
    if (index < 0 || index >= Count())
        return false;
    items_.erase(items_.begin() + index);
    return true;
}

std::optional<TLyricItem> TLyricHandle::GetItem(int index) const {
    if (index < 0 || index >= Count())
        return std::nullopt;
    return items_[index];
}

void TLyricHandle::Sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TLyricItem& a, const TLyricItem& b) { return a.Time < b.Time; });
}

void TLyricHandle::Parse(std::string_view text) {
    Clear();
    ScanLrc(text, Info, items_);
}

}  // namespace velmo
