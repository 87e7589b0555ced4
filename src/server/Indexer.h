#pragma once
// Brings a folder's audio files into the catalogue: new and changed files are read with
// the player's tag reader, unchanged ones are left alone, songs whose files are gone are
// dropped, and an ".lrc" file beside an audio file becomes its lyric.

#include <string>
#include <vector>

#include "server/CatalogueStore.h"

namespace velmo::server {

struct IndexReport {
    int added = 0;      // new or changed files read
    int unchanged = 0;  // same size and time as stored
    int removed = 0;    // stored songs whose files are gone
    // Files that look like audio but could not be read, with the reason.
    std::vector<std::string> skipped;
};

// Whether a file name's extension is one the catalogue takes, and as which kind.
bool IsAudioFileName(const std::string& fileName);
SongKind KindOfFileName(const std::string& fileName);

// Indexes `folder` (recursively) into `store` in one transaction. Throws StoreError when
// the store fails; a folder that cannot be read gives an empty report with one skip.
IndexReport IndexFolder(CatalogueStore& store, const std::string& folder);

// An LRC text as the lyric API hands it out: UTF-8 (GB18030 files converted, a byte-order
// mark dropped) with CR LF line ends.
std::string LyricFileText(const std::string& bytes);

}  // namespace velmo::server
