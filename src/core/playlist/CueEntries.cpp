/*
 * Builds playlist entries from a parsed cue sheet. CueEntriesForFile keeps the tracks of one file
 * whose starts rise, and gives each entry a title, an artist, a start, an end and a length.
 * ApplyCueEntry then writes such an entry onto a playlist item, turning its seconds back into the
 * item's length unit.
 */
#include "core/playlist/CueEntries.h"

#include <cstdio>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/playlist/PathBytes.h"

namespace velmo {

namespace {

// Tag and item lengths are fractions of a day; this converts them to and from seconds.
constexpr double kSecondsPerDay = 86400;

// "Album (03)": what tells a track apart when the sheet gives it no title.
std::string NumberedTitle(const std::string& base, int number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, " (%02d)", number);
    return base + suffix;
}

}  // namespace

std::vector<TCueEntry> CueEntriesForFile(const CueSheet& sheet, const std::string* writtenFile,
                                         const std::string& audioPath, const TTags& tags) {
    const std::string fileTitle =
        Trim(tags.Title).empty() ? DisplayPath(FileBaseName(audioPath)) : tags.Title;
    const double fileSeconds = tags.Length * kSecondsPerDay;
    std::vector<const CueTrack*> tracks;
    for (const CueTrack& track : sheet.tracks) {
        if (writtenFile && track.file != *writtenFile)
            continue;
        // Compared with the last kept track only, so the kept starts are strictly rising and each
        // end computed below lies after its start.
        if (!tracks.empty() && track.start <= tracks.back()->start)
            continue;
        tracks.push_back(&track);
    }
    std::vector<TCueEntry> entries;
    entries.reserve(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const CueTrack& track = *tracks[i];
        TCueEntry entry;
        entry.path = audioPath;
        // A sheet number of 0, which the sheet parser gives when TRACK has no readable number,
        // falls back to the track's 1-based place among the kept tracks.
        entry.track = track.number > 0 ? track.number : static_cast<int>(i) + 1;
        entry.title =
            Trim(track.title).empty() ? NumberedTitle(fileTitle, entry.track) : track.title;
        if (!Trim(track.performer).empty())
            entry.artist = track.performer;
        else if (!Trim(sheet.performer).empty())
            entry.artist = sheet.performer;
        else
            entry.artist = tags.Artist;
        entry.start = track.start;
        // For tracks at 0 s and 200 s in a 500 s file, the first ends at 200 s (200 s long), and
        // the last gets -1 and a length of 300 s from the file.
        entry.end = i + 1 < tracks.size() ? tracks[i + 1]->start : -1;
        const double end = entry.end >= 0 ? entry.end : fileSeconds;
        // The length is zero when the end is not past the start, as for a last track when the
        // file's length is unknown (0).
        entry.seconds = end > entry.start ? end - entry.start : 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void ApplyCueEntry(TDDPlaylistItem& item, const TCueEntry& entry) {
    item.FileName = entry.path;
    item.Title = entry.title;
    item.Artist = entry.artist;
    item.Caption = MakeCaption(item.Title, item.Artist);
    item.LongTime = entry.seconds / kSecondsPerDay;
    item.ISURL = false;
    item.CueTrack = entry.track;
    item.CueStart = entry.start;
    item.CueEnd = entry.end;
}

}  // namespace velmo
