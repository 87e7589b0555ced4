// Replies of the two lyric sources: whatever bytes arrive, reading them never throws or
// crashes, and what is read back is consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/lyricservice/LyricReplies.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (auto hits = velmo::ParseServerSearch(body)) {
        for (const velmo::SourceHit& hit : *hits)
            Require(!hit.lyric && hit.title.size() <= size);
    }
    if (auto lyric = velmo::ParseServerLyric(body))
        Require(lyric->size() <= size);
    if (auto records = velmo::ParseLrclibSearch(body)) {
        for (const velmo::LrclibRecord& record : *records)
            Require(record.hit.lyric && (!record.instrumental || record.hit.lyric->empty()));
    }
    if (auto record = velmo::ParseLrclibRecord(body))
        Require(record->hit.lyric && record->hit.lyric->size() <= size);
    return 0;
}
