#include "core/lyrics/LyricHandle.h"

#include <algorithm>
#include <utility>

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
    if (items_.size() < 2)
        return;
    // Order (time, position) pairs and move each line once, rather than moving whole
    // lines around while sorting. The position breaks ties, which keeps the sort stable.
    std::vector<std::pair<std::int32_t, std::size_t>> order(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i)
        order[i] = {items_[i].Time, i};
    std::sort(order.begin(), order.end());
    std::vector<TLyricItem> sorted;
    sorted.reserve(items_.size());
    for (const auto& entry : order)
        sorted.push_back(std::move(items_[entry.second]));
    items_ = std::move(sorted);
}

void TLyricHandle::Parse(std::string_view text) {
    Clear();
    ScanLrc(text, Info, items_);
}

}  // namespace velmo
