#include "core/playlist/PlaylistFile.h"

#include "core/playlist/PlistValues.h"
#include "core/playlist/TDKPlist.h"

namespace velmo {

TPlaylistReadResult ReadPlaylist(const std::string& path, TDDPlaylistItems& items) {
    TPlaylistReadResult result;
    TDKPlist plist(path, kPlaylistRoot);
    plist.LoadList(kPlaylistListName);
    {
        TPlaylistUpdate update(items);
        for (TPList& record : plist.TakeEntries()) {
            TDDPlaylistItem& item = items.Add();
            item.Caption = MakeCaption(record.Title, record.Artist);
            item.FileName = std::move(record.Path);
            item.Title = std::move(record.Title);
            item.Artist = std::move(record.Artist);
            item.LongTime = record.Ltime;
            // LoadList only keeps records whose flag reads.
            item.ISURL = ParseUrlFlag(record.Url).value_or(false);
            ++result.added;
        }
    }
    result.unreadable = plist.UnreadableCount();
    result.damaged = plist.LoadFailed() || result.unreadable > 0;
    if (plist.LoadFailed())
        result.error = plist.LastError() + "; it is kept aside before the next save";
    else if (result.unreadable > 0)
        result.error = std::to_string(result.unreadable) + " entries of " + path +
                       " could not be read; the file is kept aside before the next save";
    return result;
}

TPlaylistWriteResult WritePlaylist(const std::string& path, const TDDPlaylistItems& items) {
    TDKPlist plist(path, kPlaylistRoot);
    plist.ClearList(kPlaylistListName);
    for (int i = 0; i < items.Count(); ++i) {
        const TDDPlaylistItem& item = *items.Items(i);
        plist.AddEntry(kPlaylistEntryPath, item.Title, item.LongTime, item.FileName,
                       item.ISURL ? "1" : "0", item.Artist);
    }
    TPlaylistWriteResult result;
    result.ok = plist.Save();
    result.error = plist.LastError();
    result.keptAside = plist.KeptAsidePath();
    return result;
}

}  // namespace velmo
