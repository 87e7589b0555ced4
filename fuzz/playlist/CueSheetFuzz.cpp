// A cue sheet as found beside an album rip: whatever its bytes, reading it and making
// its entries must hold the entries' promises (tracks in order, each ending after it
// starts or at the end of the file).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/playlist/CueEntries.h"
#include "core/playlist/CueSheet.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const velmo::CueSheet sheet = velmo::ParseCueSheetBytes(bytes);
    Require(sheet.tracks.size() <= velmo::kMaxCueTracks);
    const velmo::TTags tags{"", "", "", 600 / 86400.0};
    for (const velmo::CueTrack& track : sheet.tracks) {
        Require(track.start >= 0);
        const std::vector<velmo::TCueEntry> entries =
            velmo::CueEntriesForFile(sheet, &track.file, "/m/album.flac", tags);
        Require(!entries.empty());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Require(entries[i].end < 0 || entries[i].end > entries[i].start);
            Require(entries[i].seconds >= 0);
            if (i + 1 < entries.size())
                Require(entries[i].end == entries[i + 1].start);
        }
    }
    velmo::ParseCueTime(bytes.substr(0, 16));
    return 0;
}
