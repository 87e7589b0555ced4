#pragma once
// What one path the user adds becomes: an audio file is one entry with its tags; a cue
// sheet, or an audio file that keeps a cue sheet inside (a FLAC CUESHEET block, a
// CUESHEET tag), stands for the tracks the sheet describes. Reading it opens files, so
// it runs on a worker; the entry already in the list (named after the file) then takes
// what was read.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/audio/DecoderBackend.h"
#include "core/base/Tags.h"
#include "core/playlist/CueEntries.h"
#include "core/playlist/CueSheet.h"
#include "core/playlist/PlaylistItems.h"

namespace velmo {

struct TAddedFile {
    TTags tags;  // the file's own (an audio file)
    // The path stands for `tracks` (possibly none: a sheet that gave nothing).
    bool sheet = false;
    std::vector<TCueEntry> tracks;
    // For the status line: why a sheet gave fewer tracks than it names.
    std::string notice;
};

// Reads a file's tags quickly, and its extras when `extras` is given (AudioTagReader).
using AddedFileTagReader = std::function<TTags(const std::string& path, FileExtras* extras)>;

// Whether `path` may stand for several tracks (a cue sheet, or a format that keeps one).
bool MayHoldCueSheet(const std::string& path);

// The audio file a sheet's FILE line names: the name as written, beside the sheet (a
// Windows folder before it is dropped); else a file beside it of the same name with
// another audio extension the filter accepts (rips are often encoded again); else one of
// the sheet's own name. nullopt when there is none.
std::optional<std::string> ResolveCueFile(const std::string& sheetPath, const std::string& written,
                                          const std::string& filter);

// The sheet a file keeps inside it (empty when it has none of two tracks or more).
CueSheet EmbeddedCueSheet(const FileExtras& extras);

TAddedFile ReadAddedFile(const std::string& path, const AddedFileTagReader& read,
                         const std::string& filter);

// The audio files a cue sheet among `paths` stands for (so that a folder added whole
// does not bring an album twice: as its sheet's tracks and as one long file).
std::vector<std::string> FilesCoveredBySheets(const std::vector<std::string>& paths,
                                              const std::string& filter);

struct TAppliedFile {
    int index = -1;  // where the entry (or its first track) is; -1 when it went
    int count = 0;   // entries it is now
    bool expanded = false;
};

// Gives the entry `id` what was read of `path`: its tags, or the sheet's tracks in its
// place (the first keeps the entry's Id; the view's current and selected marks stay on
// the same entries, the current one moving to the first track). A sheet that gave no
// track removes the entry. `keepLength` keeps a length the entry already knows (a track
// that has played). Inside one update of the list.
TAppliedFile ApplyAddedFile(TDDPlaylistItems& items, TPlaylistItemId id, const std::string& path,
                            const TAddedFile& file, bool keepLength);

}  // namespace velmo
