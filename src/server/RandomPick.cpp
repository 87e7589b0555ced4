/*
 * Picks up to count distinct songs by drawing ids evenly from low to high and taking the song at
 * or after each drawn id.
 */
#include "server/RandomPick.h"

#include <random>
#include <unordered_set>

namespace velmo::server {

std::vector<SongRecord> PickRandomSongs(
    std::int64_t low, std::int64_t high, int count,
    const std::function<std::optional<SongRecord>(std::int64_t)>& songAtOrAfter) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::int64_t> pick(low, high);
    std::vector<SongRecord> songs;
    std::unordered_set<std::int64_t> taken;
    // At most count * 4 draws, so repeats or misses can leave fewer than count songs; a count of
    // zero or below returns none.
    for (int attempt = 0; attempt < count * 4 && static_cast<int>(songs.size()) < count;
         ++attempt) {
        std::optional<SongRecord> song = songAtOrAfter(pick(random));
        if (song && taken.insert(song->id).second)
            songs.push_back(std::move(*song));
    }
    return songs;
}

}  // namespace velmo::server
