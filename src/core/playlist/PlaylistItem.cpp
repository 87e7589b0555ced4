/*
 * Gives every entry constructed fresh a program-wide Id, taken from an atomic counter that starts
 * at 1. Copying goes field by field. A copy-constructed entry keeps the Id but starts with no
 * collection and index -1. An assigned-to entry keeps its own collection and index. Also builds
 * captions and trims the " - " an artist-less caption ends with.
 */
#include "core/playlist/PlaylistItem.h"

#include <atomic>

#include "core/base/Text.h"

namespace velmo {

namespace {

TPlaylistItemId NextItemId() {
    static std::atomic<TPlaylistItemId> next{1};
    // Relaxed ordering is enough here: only the uniqueness of each value matters, and fetch_add
    // gives that on any thread.
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

TDDPlaylistItem::TDDPlaylistItem() : id_(NextItemId()) {}

TDDPlaylistItem::TDDPlaylistItem(const TDDPlaylistItem& other)
    : Caption(other.Caption),
      FileName(other.FileName),
      Title(other.Title),
      Artist(other.Artist),
      Alum(other.Alum),
      ISURL(other.ISURL),
      LongTime(other.LongTime),
      StrLength(other.StrLength),
      Selected(other.Selected),
      WasCurrent(other.WasCurrent),
      PlayFailed(other.PlayFailed),
      CueTrack(other.CueTrack),
      CueStart(other.CueStart),
      CueEnd(other.CueEnd),
      id_(other.id_) {}

TDDPlaylistItem& TDDPlaylistItem::operator=(const TDDPlaylistItem& other) {
    if (this == &other)
        return *this;
    Caption = other.Caption;
    FileName = other.FileName;
    Title = other.Title;
    Artist = other.Artist;
    Alum = other.Alum;
    ISURL = other.ISURL;
    LongTime = other.LongTime;
    StrLength = other.StrLength;
    Selected = other.Selected;
    WasCurrent = other.WasCurrent;
    PlayFailed = other.PlayFailed;
    CueTrack = other.CueTrack;
    CueStart = other.CueStart;
    CueEnd = other.CueEnd;
    // Because the Id is copied, two entries can share one; TDDPlaylistItems::IndexOfId then finds
    // the earlier one by position.
    id_ = other.id_;
    return *this;
}

void TDDPlaylistItem::SetStrLength(std::string_view text) {
    StrLength = CutUtf8(text, kMaxStrLength);
}

std::string MakeCaption(std::string_view title, std::string_view artist) {
    std::string caption;
    caption.reserve(title.size() + 3 + artist.size());
    // Example: title "Song" with artist "" gives "Song - ".
    caption.append(title).append(" - ").append(artist);
    return caption;
}

std::string_view ShownCaption(const TDDPlaylistItem& item) {
    std::string_view caption = item.Caption;
    const std::size_t tail = 3 + item.Artist.size();
    // Example: Caption "Song - " with Artist "" gives tail 3 and shows "Song". An Artist of " "
    // makes tail 4 and strips " -  ". A Caption not ending that way is shown whole.
    if (Trim(item.Artist).empty() && caption.size() >= tail &&
        caption.substr(caption.size() - tail) == " - " + item.Artist)
        caption.remove_suffix(tail);
    return caption;
}

}  // namespace velmo
