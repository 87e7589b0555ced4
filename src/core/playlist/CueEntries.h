#pragma once
// The playlist entries a cue sheet makes: one per track, each a part of an audio file.
// A track starts at its INDEX 01 and ends where the next track of the same file starts
// (the pregap before a track's INDEX 01 is heard at the end of the track before it); the
// last track of a file plays to the file's end. Titles and performers come from the
// sheet (the album's performer for a track that names none), the file's own tags
// standing in for what the sheet does not say.

#include <string>
#include <string_view>
#include <vector>

#include "core/base/Tags.h"
#include "core/playlist/CueSheet.h"
#include "core/playlist/PlaylistItem.h"

namespace velmo {

struct TCueEntry {
    std::string path;  // the audio file
    std::string title;
    std::string artist;
    int track = 0;
    double start = 0;    // seconds into the file
    double end = -1;     // seconds into the file; -1: to its end
    double seconds = 0;  // the track's length; 0 when not known
};

// The entries of the tracks of `sheet` that lie in the FILE written as `writtenFile`
// (every track when it is null: a sheet kept inside the audio file itself), played from
// `audioPath`, whose own tags (and length) are `tags`. A track that starts no later than
// the one before it in the file is left out: the sheet is wrong there.
std::vector<TCueEntry> CueEntriesForFile(const CueSheet& sheet, const std::string* writtenFile,
                                         const std::string& audioPath, const TTags& tags);

// Makes `item` the entry for `entry`: FileName, Title, Artist, Caption, LongTime, ISURL
// (false) and the track's place in the file.
void ApplyCueEntry(TDDPlaylistItem& item, const TCueEntry& entry);

}  // namespace velmo
