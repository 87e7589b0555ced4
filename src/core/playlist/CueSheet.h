#pragma once
// A cue sheet: the text that splits audio ripped whole (an album in one file) into its
// tracks. Rippers write it by hand or by program, on Chinese systems mostly in GBK, so it
// is read as UTF-8 when it is valid UTF-8 (a byte-order mark dropped) and as GB18030
// otherwise. Only what the playlist needs is kept: the album's title and performer, and
// for each audio track its number, title, performer, the file it lies in and its INDEX
// points. Anything else (REM lines, flags, data tracks) is passed over; a line that
// cannot be read is skipped, never fatal.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct CueTrack {
    int number = 0;
    std::string title;      // UTF-8; "" when the sheet names none
    std::string performer;  // UTF-8; "" when the sheet names none
    std::string file;       // the FILE the track lies in, as written in the sheet
    double start = -1;      // INDEX 01 in seconds from the start of the file
    double pregap = -1;     // INDEX 00 in seconds; -1 when the track has none
};

struct CueSheet {
    std::string title;      // the album
    std::string performer;  // the album's performer
    // Audio tracks with an INDEX 01, in the order of the sheet.
    std::vector<CueTrack> tracks;
};

// A sheet larger than this is no cue sheet (a real one is a few kilobytes).
inline constexpr std::size_t kMaxCueSheetBytes = 1 << 20;
// Tracks beyond this many are ignored (a CD holds 99).
inline constexpr std::size_t kMaxCueTracks = 999;

// Reads UTF-8 sheet text.
CueSheet ParseCueSheet(std::string_view text);
// Reads a sheet's bytes: UTF-8 (byte-order mark dropped) or else GB18030.
CueSheet ParseCueSheetBytes(std::string_view bytes);

// "mm:ss:ff" (minutes, seconds, frames of 1/75 s) in seconds; nullopt when it is not one.
std::optional<double> ParseCueTime(std::string_view text);

// Whether `path` names a cue sheet (".cue" in any case).
bool IsCueSheetPath(std::string_view path);

}  // namespace velmo
