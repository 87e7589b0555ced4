#pragma once
// Lyric files on disk: the name a track's lyric is saved under, where a lyric beside an
// audio file is looked for, reading a lyric file whatever its encoding, and saving one
// without ever losing a lyric the user already has.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Title + " " + artist with the nine characters no file name may hold on the old
// platform (" * / : < > ? \ |) removed, cut to `maxBytes` bytes (never inside a
// character) when given, then ".lrc".
std::string LyricFileName(std::string_view title, std::string_view artist,
                          std::optional<std::size_t> maxBytes = std::nullopt);
// The automatic lookup keeps names to this many bytes before ".lrc".
inline constexpr std::size_t kLyricNameCut = 100;

// Where a lyric beside `audioPath` may lie, in the order they are tried: the name with its
// extension replaced ("song.flac" -> "song.lrc"), then the last four characters replaced
// ("song.flac" -> "song..lrc"), which files saved by older versions use. Empty for a
// network address.
std::vector<std::string> SiblingLyricPaths(std::string_view audioPath);

// Text as a line list gives it back: lines split at CR LF, CR or LF, each followed by
// CR LF (so a non-empty text ends with CR LF). An empty text stays empty.
std::string LyricLineList(std::string_view text);

// A lyric file's bytes as text: UTF-8 when valid (byte-order mark dropped), else GB18030,
// in line-list form.
std::string LyricTextFromBytes(std::string_view bytes);

// Reads a lyric file; nullopt when it is missing or cannot be read.
std::optional<std::string> ReadLyricFile(const std::string& path);

enum class LyricSave { Written, KeptExisting, NoFolder, Failed };

// Writes `text` as UTF-8 with CR LF line ends to folder + name, atomically. An empty text
// never replaces a file that holds a lyric (the user's lyric is kept; KeptExisting), and
// nothing is written when the folder does not exist.
LyricSave SaveLyricFile(const std::string& folder, const std::string& name, std::string_view text);

}  // namespace velmo
