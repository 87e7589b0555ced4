#pragma once
// Where a network song is kept once it has been downloaded whole: the music folder holds
// the download in progress as "_temp._mp" and the finished song under the entry's
// caption, "Title - Artist.mp3", or "Title - Artist(1).mp3" and so on when that name is
// taken.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo {

inline constexpr const char* kCacheTempFileName = "_temp._mp";
inline constexpr std::size_t kCacheNameMaxBytes = 100;
// The highest "(n)" tried before giving up on a name.
inline constexpr int kCacheNameMaxNumber = 10000;

// The caption with the characters " * / : < > ? \ | removed (and control characters,
// which make file names nobody can type), cut to 100 bytes without splitting a UTF-8
// character.
std::string CacheBaseName(std::string_view caption);

// folder + "_temp._mp"; `musicFolder` ends with "/" (one is added when it does not).
std::string CacheTempName(std::string_view musicFolder);

// The n-th name tried for a song: folder + base + ".mp3" for 0, folder + base + "(n)" +
// ".mp3" after that.
std::string CacheTargetName(std::string_view musicFolder, std::string_view baseName, int n);

}  // namespace velmo
