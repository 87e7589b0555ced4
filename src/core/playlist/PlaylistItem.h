#pragma once
// One playlist entry: a local audio file or a network stream, with what the list shows
// about it. Entries live in a TDDPlaylistItems collection, which keeps their Index; an
// entry copied out of a collection is a detached value that belongs to none.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

class TDDPlaylistItems;

// Tells entries apart for as long as the program runs. Copies carry it along, because
// sorting and dragging rebuild entries from copies and a tag reader that finishes later
// must still find "its" entry afterwards.
using TPlaylistItemId = std::uint64_t;

class TDDPlaylistItem {
  public:
    // The view formats lengths into StrLength; it was a short string and stays that size.
    static constexpr std::size_t kMaxStrLength = 255;

    TDDPlaylistItem();
    // A copy is detached (no collection, Index -1) but keeps every field and the Id.
    TDDPlaylistItem(const TDDPlaylistItem& other);
    // Assigning copies the fields (and the Id) and leaves the target where it is.
    TDDPlaylistItem& operator=(const TDDPlaylistItem& other);
    void Assign(const TDDPlaylistItem& other) { *this = other; }

    std::string Caption;   // normally Title + " - " + Artist
    std::string FileName;  // local path or stream URL
    std::string Title;
    std::string Artist;
    std::string Alum;       // album; only catalogue entries have one
    bool ISURL = false;     // network entry not (yet) cached to a local file
    double LongTime = 0;    // length in days; 0 until known
    std::string StrLength;  // LongTime as the view formats it, at most kMaxStrLength bytes
    bool Selected = false;
    bool WasCurrent = false;  // marks the current entry while the list is rebuilt
    // The last attempt to play it failed (the view greys it). The entry stays: the file
    // may come back, and the mark goes when it plays. Not kept in the playlist file.
    bool PlayFailed = false;
    // A track of a cue sheet: the part of FileName from CueStart to CueEnd seconds
    // (CueEnd < 0: to the end of the file). CueTrack is its number in the sheet; 0 for an
    // entry that plays its whole file.
    int CueTrack = 0;
    double CueStart = 0;
    double CueEnd = -1;
    bool IsCueTrack() const { return CueTrack > 0; }

    // Stores `text` cut to kMaxStrLength bytes, never inside a UTF-8 character.
    void SetStrLength(std::string_view text);

    int Index() const { return index_; }
    TDDPlaylistItems* Collection() const { return collection_; }
    TPlaylistItemId Id() const { return id_; }

  private:
    friend class TDDPlaylistItems;

    TPlaylistItemId id_;
    TDDPlaylistItems* collection_ = nullptr;
    int index_ = -1;
};

// Title + " - " + Artist, also when Artist is empty.
std::string MakeCaption(std::string_view title, std::string_view artist);

// What the list and the title show of an entry: its Caption, without the " - " an entry
// without an artist ends with (the Caption itself keeps it: the playlist's sort and the
// plug-ins see it as they always have).
std::string_view ShownCaption(const TDDPlaylistItem& item);

}  // namespace velmo
