#pragma once
// Finding a track's lyric among the files of the lyric folder by how much their names
// resemble "title artist".

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// A name scoring this much against the key is taken; a perfect score also ends the walk.
inline constexpr int kFolderMatchScore = 96;

// The file among `fileNames` (names of ".lrc" files, in the order the folder lists them)
// whose name without ".lrc", lower-cased, scores best against the lower-cased
// title + " " + artist: the first scoring 100, else the last scoring 96 to 99. Empty when
// none does.
std::string PickFolderLyric(const std::vector<std::string>& fileNames, std::string_view title,
                            std::string_view artist);

// The names of the ".lrc" files (any letter case) in `folder`, in the order the file system
// lists them. Empty when the folder is missing or unreadable.
std::vector<std::string> ListLyricFiles(const std::string& folder);

// folder + PickFolderLyric(ListLyricFiles(folder), ...), or empty.
std::string FindFolderLyric(const std::string& folder, std::string_view title,
                            std::string_view artist);

}  // namespace velmo
