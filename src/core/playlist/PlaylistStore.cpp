#include "core/playlist/PlaylistStore.h"

namespace velmo {

std::vector<TPList> SnapshotEntries(const TDDPlaylistItems& items) {
    std::vector<TPList> entries;
    entries.reserve(static_cast<std::size_t>(items.Count()));
    for (int i = 0; i < items.Count(); ++i) {
        const TDDPlaylistItem& item = *items.Items(i);
        entries.push_back(
            {item.Title, item.Artist, item.FileName, item.ISURL ? "1" : "0", item.LongTime});
    }
    return entries;
}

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

TPlaylistWriteResult PlaylistStore::Save(const std::vector<TPList>& entries) {
    TDKPlist& plist = Document();
    plist.ClearList(kPlaylistListName);
    for (const TPList& e : entries)
        plist.AddEntry(kPlaylistEntryPath, e.Title, e.Ltime, e.Path, e.Url, e.Artist);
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
