#pragma once
// How a local file becomes a playlist entry: title and artist from its tags, the file
// name when the title tag is blank, and the length. Tags come through TagReader so the
// playlist does not depend on the audio layer.

#include <string>

#include "core/base/Tags.h"
#include "core/playlist/PlaylistItem.h"

namespace velmo {

// Sets FileName, LongTime, ISURL (false), Title, Artist and Caption of `item` from `tags`
// read from `path`. Alum is left as it is. Callable again when tags arrive later.
void ApplyLocalFileTags(TDDPlaylistItem& item, const std::string& path, const TTags& tags);

// Reads the tags of `path` and applies them.
void FillLocalFileEntry(TDDPlaylistItem& item, const std::string& path, TagReader& reader);

}  // namespace velmo
