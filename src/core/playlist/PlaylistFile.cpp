/*
 * Moves entries between a TDDPlaylistItems collection and the playlist file held by TDKPlist.
 * Reading loads the list, then turns each record into a newly added entry through
 * ApplyPlaylistRecord, all within one TPlaylistUpdate scope. It then reports what went wrong: the
 * plist's own error if loading failed, or else a count of the unreadable records, with a note
 * appended when something exists at the path. Writing clears the stored list, adds one entry per
 * item (with its cue range) and saves. It returns the outcome, the error text and the kept-aside
 * path.
 */
#include "core/playlist/PlaylistFile.h"

#include "core/base/Files.h"
#include "core/playlist/PlistValues.h"
#include "core/playlist/TDKPlist.h"

namespace velmo {

namespace {

TCueRange CueRangeOf(const TDDPlaylistItem& item) {
    // An entry that plays its whole file is written with a default TCueRange.
    return item.IsCueTrack() ? TCueRange{item.CueTrack, item.CueStart, item.CueEnd} : TCueRange{};
}

}  // namespace

void ApplyPlaylistRecord(TPList&& record, TDDPlaylistItem& item) {
    // Caption is built before Title and Artist are moved out of the record, because the moved-from
    // strings cannot be relied on afterwards.
    item.Caption = MakeCaption(record.Title, record.Artist);
    item.FileName = std::move(record.Path);
    item.Title = std::move(record.Title);
    item.Artist = std::move(record.Artist);
    item.LongTime = record.Ltime;
    // LoadList only keeps records whose flag reads.
    item.ISURL = ParseUrlFlag(record.Url).value_or(false);
    item.CueTrack = record.Cue.track;
    item.CueStart = record.Cue.start;
    item.CueEnd = record.Cue.end;
}

TPlaylistReadResult ReadPlaylist(const std::string& path, TDDPlaylistItems& items) {
    TDKPlist plist(path, kPlaylistRoot);
    return ReadPlaylistFrom(plist, items);
}

TPlaylistReadResult ReadPlaylistFrom(TDKPlist& plist, TDDPlaylistItems& items) {
    const std::string& path = plist.FileName();
    TPlaylistReadResult result;
    plist.LoadList(kPlaylistListName);
    {
        TPlaylistUpdate update(items);
        for (TPList& record : plist.TakeEntries()) {
            ApplyPlaylistRecord(std::move(record), items.Add());
            ++result.added;
        }
    }
    result.unreadable = plist.UnreadableCount();
    // Damaged covers both a failed load and a load that skipped some records.
    result.damaged = plist.LoadFailed() || result.unreadable > 0;
    // Only a file is kept aside; a folder in its place stays, and saving there fails.
    const std::string fate = FileExists(path) ? "；原文件将在保存前另存" : "";
    if (plist.LoadFailed())
        result.error = plist.LastError() + fate;
    else if (result.unreadable > 0)
        result.error = path + " 中有 " + std::to_string(result.unreadable) + " 首无法读取" + fate;
    return result;
}

TPlaylistWriteResult WritePlaylist(const std::string& path, const TDDPlaylistItems& items) {
    TDKPlist plist(path, kPlaylistRoot);
    // Clearing first makes the file hold exactly `items`, in their order.
    plist.ClearList(kPlaylistListName);
    for (int i = 0; i < items.Count(); ++i) {
        const TDDPlaylistItem& item = *items.Items(i);
        plist.AddEntry(kPlaylistEntryPath, item.Title, item.LongTime, item.FileName,
                       item.ISURL ? "1" : "0", item.Artist, CueRangeOf(item));
    }
    TPlaylistWriteResult result;
    result.ok = plist.Save();
    // The error and the kept-aside path are copied whatever Save returned.
    result.error = plist.LastError();
    result.keptAside = plist.KeptAsidePath();
    return result;
}

}  // namespace velmo
