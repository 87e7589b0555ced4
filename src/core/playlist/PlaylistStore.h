#pragma once
// The playlist file of a running player. It is read once, at start; every save after that
// writes the entries handed to it into what the file held around the list (its root and
// any elements of other programs), without reading the file again. Between saves only
// that frame stays in memory, not the entry elements.
//
// One thread at a time: the saver hands it between the main thread and its worker.

#include <memory>
#include <string>

#include "core/playlist/PlaylistFile.h"
#include "core/playlist/PlaylistSnapshot.h"
#include "core/playlist/TDKPlist.h"

namespace velmo {

class PlaylistStore {
  public:
    explicit PlaylistStore(std::string path);
    ~PlaylistStore();
    PlaylistStore(const PlaylistStore&) = delete;
    PlaylistStore& operator=(const PlaylistStore&) = delete;

    const std::string& Path() const { return path_; }
    // Appends the file's entries to `items`, as ReadPlaylist does, and keeps the frame.
    TPlaylistReadResult Load(TDDPlaylistItems& items);
    // Replaces the stored entries with `entries`. The file is read first only when Load
    // never ran. On failure the old file is left as it was.
    TPlaylistWriteResult Save(const TPlaylistSnapshot& entries);

  private:
    TDKPlist& Document();

    std::string path_;
    std::unique_ptr<TDKPlist> plist_;
};

}  // namespace velmo
