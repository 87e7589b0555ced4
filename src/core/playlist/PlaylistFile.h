#pragma once
// Loading the playlist at start-up and writing it back after each change: the playlist
// entries on one side, the playlist file (TDKPlist) on the other.

#include <string>
#include <string_view>

#include "core/playlist/PlaylistItems.h"

namespace velmo {

class TDKPlist;
struct TPList;

inline constexpr std::string_view kPlaylistRoot = "DefaultList";
inline constexpr std::string_view kPlaylistListName = "PlayerList";
inline constexpr std::string_view kPlaylistEntryPath = "PlayerList/LIST";

struct TPlaylistReadResult {
    int added = 0;
    // The file could not be read whole (not XML, or entries that were skipped); it is
    // kept aside before the next save over it. `error` says what happened.
    bool damaged = false;
    int unreadable = 0;
    std::string error;
};

struct TPlaylistWriteResult {
    bool ok = true;
    std::string error;
    // Where a damaged file was moved before this save, or empty: worth telling the user.
    std::string keptAside;
    explicit operator bool() const { return ok; }
};

// Makes `item` the entry `record` describes: FileName, Title, Artist, Caption (Title +
// " - " + Artist), LongTime, ISURL and, for a cue sheet's track, its place in the file.
// Every way of loading the file reads its entries through this.
void ApplyPlaylistRecord(TPList&& record, TDDPlaylistItem& item);

// Appends one entry per entry element of `path`, in file order, inside one update:
// FileName, Title, Artist, Caption (Title + " - " + Artist), LongTime and ISURL. A missing
// file adds nothing and is no error.
TPlaylistReadResult ReadPlaylist(const std::string& path, TDDPlaylistItems& items);
// The same from a playlist file already open.
TPlaylistReadResult ReadPlaylistFrom(TDKPlist& plist, TDDPlaylistItems& items);

// Replaces the entries stored in `path` with `items`, in order. On failure the old file
// is left as it was.
TPlaylistWriteResult WritePlaylist(const std::string& path, const TDDPlaylistItems& items);

}  // namespace velmo
