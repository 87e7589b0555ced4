#pragma once
// Reading the JSON replies of the two lyric sources. Replies come from the network, so
// anything unexpected (not JSON, wrong types, missing fields) gives nullopt, never an
// exception; the caller counts that as a failure of the source, not as "nothing found".

#include <optional>
#include <string_view>
#include <vector>

#include "core/lyricservice/LyricSource.h"

namespace velmo {

// Product server, GET /api/lyrics/search: {"items":[{"id","title","singer","album"}, ...]}.
std::optional<std::vector<SourceHit>> ParseServerSearch(std::string_view body);
// Product server, GET /api/lyrics/<id>: {"id":..,"lyric":"..."}.
std::optional<std::string> ParseServerLyric(std::string_view body);

// One LRCLIB record's lyric: the synced text when there is one, else the plain text; an
// instrumental track, or one with neither text, has an empty lyric.
struct LrclibRecord {
    SourceHit hit;
    double durationSeconds = 0;
    bool instrumental = false;
};
// LRCLIB, GET /api/search: an array of records.
std::optional<std::vector<LrclibRecord>> ParseLrclibSearch(std::string_view body);
// LRCLIB, GET /api/get and /api/get/<id>: one record.
std::optional<LrclibRecord> ParseLrclibRecord(std::string_view body);

}  // namespace velmo
