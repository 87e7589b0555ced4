#include "core/playlist/PlaylistStore.h"

namespace velmo {

PlaylistStore::PlaylistStore(std::string path) : path_(std::move(path)) {}

PlaylistStore::~PlaylistStore() = default;

TDKPlist& PlaylistStore::Document() {
    if (!plist_)
        plist_ = std::make_unique<TDKPlist>(path_, kPlaylistRoot);
    return *plist_;
}

TPlaylistReadResult PlaylistStore::Load(TDDPlaylistItems& items) {
    plist_.reset();
    TDKPlist& plist = Document();
    TPlaylistReadResult result = ReadPlaylistFrom(plist, items);
    plist.ForgetList(kPlaylistListName);
    return result;
}

TPlaylistWriteResult PlaylistStore::Save(const TPlaylistSnapshot& entries) {
    TDKPlist& plist = Document();
    plist.ClearList(kPlaylistListName);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TPlaylistSnapshot::Entry e = entries.at(i);
        plist.AddEntry(kPlaylistEntryPath, e.title, e.ltime, e.path, e.isUrl ? "1" : "0", e.artist,
                       e.cue);
    }
    const std::string asideBefore = plist.KeptAsidePath();
    TPlaylistWriteResult result;
    result.ok = plist.Save();
    result.error = plist.LastError();
    // Told once: only the save that moved the damaged file says where it went.
    if (plist.KeptAsidePath() != asideBefore)
        result.keptAside = plist.KeptAsidePath();
    // Once written, the entry elements go until the next save builds them again. After a
    // failure they stay: the store's last word, when it is dropped, is another try.
    if (result.ok)
        plist.ForgetList(kPlaylistListName);
    return result;
}

}  // namespace velmo
