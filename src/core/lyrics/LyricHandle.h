#pragma once
// A parsed LRC lyric: the header tags and the timed lines. The lyric display hands it the
// whole text, reads the offset, sorts, and then asks for lines by index while the track
// plays. No drawing and no file access here.

#include <optional>
#include <string_view>
#include <vector>

#include "core/lyrics/LyricItem.h"

namespace velmo {

class TLyricHandle {
  public:
    TLRCInfo Info;

    // Removes every line and empties Info (Offset 0).
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    void Add(const TLyricItem& item);
    // Stores a copy before `index` (Count appends); false when out of range.
    bool Insert(int index, const TLyricItem& item);
    // False when out of range.
    bool Delete(int index);
    // A copy of the line at `index`, or nullopt.
    std::optional<TLyricItem> GetItem(int index) const;
    const std::vector<TLyricItem>& Items() const { return items_; }

    // Orders the lines by Time; lines with equal times keep their order.
    void Sort();
    // Clears, then reads `text` (UTF-8): lines in the order their tags occur, not sorted.
    // Never fails; what is not a tag is skipped.
    void Parse(std::string_view text);

  private:
    std::vector<TLyricItem> items_;
};

}  // namespace velmo
