/*
 * Copies each entry's title, artist and path into one shared text buffer, with one fixed-size row
 * per entry, and hands them back as views into that buffer. Assign clears both containers but
 * keeps their capacity. at() cuts the three texts out of text_ by the row's offset and sizes, so
 * an Entry's views stay valid only until the next Assign.
 */
#include "core/playlist/PlaylistSnapshot.h"

namespace velmo {

void TPlaylistSnapshot::Assign(const TDDPlaylistItems& items) {
    text_.clear();
    rows_.clear();
    rows_.reserve(static_cast<std::size_t>(items.Count()));
    for (int i = 0; i < items.Count(); ++i) {
        const TDDPlaylistItem& item = *items.Items(i);
        // The offset is text_'s size before this entry's three texts are appended below; entries
        // that are not cue tracks get an empty TCueRange.
        rows_.push_back({text_.size(), static_cast<std::uint32_t>(item.Title.size()),
                         static_cast<std::uint32_t>(item.Artist.size()),
                         static_cast<std::uint32_t>(item.FileName.size()), item.ISURL,
                         item.LongTime,
                         item.IsCueTrack() ? TCueRange{item.CueTrack, item.CueStart, item.CueEnd}
                                           : TCueRange{}});
        text_ += item.Title;
        text_ += item.Artist;
        text_ += item.FileName;
    }
}

TPlaylistSnapshot::Entry TPlaylistSnapshot::at(std::size_t index) const {
    const Row& r = rows_[index];
    const std::string_view all(text_);
    return {all.substr(r.at, r.titleSize),
            all.substr(r.at + r.titleSize, r.artistSize),
            all.substr(r.at + r.titleSize + r.artistSize, r.pathSize),
            r.isUrl,
            r.ltime,
            r.cue};
}

TPlaylistSnapshot SnapshotEntries(const TDDPlaylistItems& items) {
    TPlaylistSnapshot snapshot;
    snapshot.Assign(items);
    return snapshot;
}

}  // namespace velmo
