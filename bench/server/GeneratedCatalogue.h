#pragma once
// Generated songs for the server benchmarks: Chinese and Latin titles, singers and albums
// from small word lists, so that some words are common and some rare, as in a real
// catalogue. The same index gives the same song every time.

#include <cstdint>
#include <random>
#include <string>

#include "server/CatalogueStore.h"

namespace velmo::server::bench {

// A title of one to three words, all Chinese or all Latin.
std::string MakeTitle(std::mt19937& random);

// Song number `index` (from 0). One song in 50 000 is sung by 林雪松, the rare name the
// benchmarks search for: 2 songs in 100 000, 20 in 1 000 000.
SongRecord MakeSong(std::int64_t index, std::mt19937& random);

// The three kinds of searches measured against these catalogues.
constexpr const char* kCommonChinesePair = "月光";
constexpr const char* kLatinPrefix = "moo";
constexpr const char* kRareTerm = "雪松";

}  // namespace velmo::server::bench
