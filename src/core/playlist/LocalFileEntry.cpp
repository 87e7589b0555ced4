#include "core/playlist/LocalFileEntry.h"

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/playlist/PathBytes.h"

namespace velmo {

void ApplyLocalFileTags(TDDPlaylistItem& item, const std::string& path, const TTags& tags) {
    item.FileName = path;
    item.LongTime = tags.Length;
    item.ISURL = false;
    // A title of blanks counts as none; a real one is kept as tagged, blanks included.
    // A file name need not be UTF-8: it is shown decoded as well as it can be.
    item.Title = Trim(tags.Title).empty() ? DisplayPath(FileBaseName(path)) : tags.Title;
    item.Artist = tags.Artist;
    item.Caption = MakeCaption(item.Title, item.Artist);
}

void FillLocalFileEntry(TDDPlaylistItem& item, const std::string& path, TagReader& reader) {
    ApplyLocalFileTags(item, path, reader.ReadTags(path));
}

}  // namespace velmo
