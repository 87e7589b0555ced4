#pragma once
// Songs put straight into a test server's catalogue, for tests that need more results
// than the indexed folder's few: "Tide 0" … "Tide <count-1>" by "Harbour Choir" on
// "Tides", each with its own size and time, so that pages and their order can be told
// apart. The files do not exist: searches find them, nothing plays them.

#include <cstdint>
#include <string>

#include "server/CatalogueStore.h"

namespace velmo::test {

inline void PutTideSongs(server::CatalogueStore& store, int count, std::int64_t firstSize) {
    for (int i = 0; i < count; ++i) {
        server::SongRecord song;
        song.path = "/nonexistent/tide-" + std::to_string(i) + ".mp3";
        song.title = "Tide " + std::to_string(i);
        song.singer = "Harbour Choir";
        song.album = "Tides";
        song.sizeBytes = firstSize + i;
        song.modified = 1000 + i;
        song.bitrateKbps = 128;
        song.kind = server::SongKind::Mp3;
        store.PutSong(song);
    }
}

}  // namespace velmo::test
