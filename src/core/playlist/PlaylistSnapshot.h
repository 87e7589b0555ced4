#pragma once
// What a save needs of the playlist's entries, copied on the main thread for a worker to
// write. The texts go back to back into one buffer that is used again save after save:
// no allocation per entry, and once the buffer has grown no fresh memory to fault in, so
// copying 100 000 entries costs a few milliseconds of the main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/playlist/PlaylistItems.h"
#include "core/playlist/TDKPlist.h"

namespace velmo {

class TPlaylistSnapshot {
  public:
    struct Entry {
        std::string_view title, artist, path;
        bool isUrl = false;
        double ltime = 0;  // length in days
        TCueRange cue;
    };

    // Copies `items`, keeping the buffers' room from the last time.
    void Assign(const TDDPlaylistItems& items);
    std::size_t size() const { return rows_.size(); }
    Entry at(std::size_t index) const;

  private:
    struct Row {
        std::size_t at;  // of the title in text_; artist and path follow
        std::uint32_t titleSize, artistSize, pathSize;
        bool isUrl;
        double ltime;
        TCueRange cue;
    };
    std::string text_;
    std::vector<Row> rows_;
};

// A fresh snapshot of `items`.
TPlaylistSnapshot SnapshotEntries(const TDDPlaylistItems& items);

}  // namespace velmo
