#pragma once
// The playlist's sort orders and their comparisons. TDDPlaylistItems::Sort does the
// bookkeeping around them (current entry, selection, owner fields).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/playlist/PlaylistItem.h"

namespace velmo {

// Stored as a byte by callers (the list menu passes 6, 0 and 4).
enum class TPlaylistSortKind : std::uint8_t {
    Caption = 0,   // ASCII letters folded, other bytes by value
    FileName = 1,  // the same on FileName
    FileSize = 2,  // missing file or folder: -1
    Modified = 3,  // by calendar day of the modification time; missing file: 0
    Length = 4,    // LongTime
    Reverse = 5,
    Shuffle = 6,
};

// True for the kinds that order by a comparison (0 to 4).
bool IsComparisonSort(std::uint8_t kind);

// -1, 0 or 1, as the sort of `kind` (0 to 4) compares two entries. Kinds 2 and 3 look
// at the files on disk.
int ComparePlaylistItems(std::uint8_t kind, const TDDPlaylistItem& a, const TDDPlaylistItem& b);

// Orders `entries` by the comparison of `kind` (0 to 4). Entries that compare equal keep
// their present order. Each file is looked at once, not once per comparison.
void SortByComparison(std::uint8_t kind, std::vector<std::unique_ptr<TDDPlaylistItem>>& entries);

// A uniformly random order drawn from `seed`.
void Shuffle(std::vector<std::unique_ptr<TDDPlaylistItem>>& entries, std::uint64_t seed);

// The size of a file in bytes; -1 for a folder or a missing file.
std::int64_t FileSizeForSort(const std::string& path);
// The local modification time of a file in days since 1899-12-30 (so that its integral
// part is the calendar day); 0 for a missing file.
double ModifiedDaysForSort(const std::string& path);

}  // namespace velmo
