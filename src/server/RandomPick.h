#pragma once
// Random songs from a large catalogue without reading it whole: ids are drawn between
// the lowest and the highest, and each gives the first song at or after it. Sorting by a
// random key would read every row; this reads `count` rows (ids left free by removed
// songs make the song after them a little likelier).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "server/CatalogueStore.h"

namespace velmo::server {

// Below this many ids a store may as well sort the catalogue by a random key.
constexpr std::int64_t kRandomSortLimit = 2000;

std::vector<SongRecord> PickRandomSongs(
    std::int64_t low, std::int64_t high, int count,
    const std::function<std::optional<SongRecord>(std::int64_t)>& songAtOrAfter);

}  // namespace velmo::server
