/*
 * Checks how a playlist entry for a local file is filled and shown. The title comes from the tags
 * a TagReader returns, or from the file name when the tag title is blank. The caption joins the
 * title and artist with " - ". A length is printed in a fixed minutes-and-seconds form.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/playlist/LengthFormat.h"
#include "core/playlist/LocalFileEntry.h"

using namespace velmo;
using testing::Return;

namespace {

// ReadTags is mocked so each case sets the returned tags and checks which file name the entry code
// asks about.
class MockTagReader : public TagReader {
  public:
    MOCK_METHOD(TTags, ReadTags, (const std::string& fileName), (override));
};

struct Case {
    std::string path;
    TTags tags;
    std::string title;
    std::string caption;
};

TEST(LocalFileEntry, TitleFromTagsOrFromTheFileName) {
    // Without a tag title, only the last extension of the last path part is dropped: a.b.c gives
    // a.b and readme stays whole. A real tag title keeps its spaces, which leaves two spaces
    // before the dash in the caption.
    const std::vector<Case> cases = {
        {"/music/song.mp3", {}, "song", "song - "},
        {"/music/a.b.c", {}, "a.b", "a.b - "},
        {"/music/readme", {}, "readme", "readme - "},
        {"/music/x.mp3", {"  ", "Art", "", 0}, "x", "x - Art"},  // a blank title counts as none
        {"/music/x.mp3", {" Tagged ", "Art", "", 0}, " Tagged ", " Tagged  - Art"},
        {"/\xE9\x9F\xB3/\xE6\xAD\x8C.flac", {}, "\xE6\xAD\x8C", "\xE6\xAD\x8C - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        MockTagReader reader;
        TTags tags = c.tags;
        // Every row gets the same length so the check below shows that it reaches LongTime
        // unchanged.
        tags.Length = 0.0025;
        // WillOnce fails the test if the tags are read twice or for another path.
        EXPECT_CALL(reader, ReadTags(c.path)).WillOnce(Return(tags));
        TDDPlaylistItem e;
        // Starting with ISURL set and an album filled shows that filling clears the URL flag but
        // leaves Alum alone.
        e.ISURL = true;
        e.Alum = "kept";
        FillLocalFileEntry(e, c.path, reader);
        EXPECT_EQ(e.FileName, c.path);
        EXPECT_EQ(e.Title, c.title);
        EXPECT_EQ(e.Artist, c.tags.Artist);
        EXPECT_EQ(e.Caption, c.caption);
        EXPECT_EQ(e.LongTime, 0.0025);
        EXPECT_FALSE(e.ISURL);
        EXPECT_EQ(e.Alum, "kept");
    }
}

TEST(LocalFileEntry, TagsArrivingLaterReplaceTheFileNameTitle) {
    TDDPlaylistItem e;
    // With empty tags the caption comes from the file name. Applying full tags later to the same
    // entry rebuilds the caption and length, but the album in the tags is not copied into Alum.
    ApplyLocalFileTags(e, "/m/track01.ogg", TTags{});
    EXPECT_EQ(e.Caption, "track01 - ");
    ApplyLocalFileTags(e, "/m/track01.ogg", TTags{"Title", "Artist", "Album", 0.002});
    EXPECT_EQ(e.Caption, "Title - Artist");
    EXPECT_EQ(e.LongTime, 0.002);
    EXPECT_EQ(e.Alum, "") << "only catalogue entries carry an album";
}

TEST(LocalFileEntry, AnEntryWithoutArtistShowsItsTitleAlone) {
    struct Case {
        const char* title;
        const char* artist;
        const char* shown;
    } cases[] = {
        {"zero", "", "zero"},
        {"song", "singer", "song - singer"},
        {"dash - ", "", "dash - "},  // a title that ends so itself keeps it
        {"blank", "  ", "blank"},
    };
    for (const Case& c : cases) {
        TDDPlaylistItem item;
        item.Title = c.title;
        item.Artist = c.artist;
        // MakeCaption always joins with " - ", even for an empty artist, as the last check shows.
        // ShownCaption drops that tail when the artist is empty or only spaces.
        item.Caption = MakeCaption(c.title, c.artist);
        EXPECT_EQ(ShownCaption(item), c.shown) << c.title;
        EXPECT_EQ(item.Caption, std::string(c.title) + " - " + c.artist);
    }
}

TEST(LocalFileEntry, AKnownLengthNeverShowsAsNothing) {
    // Lengths are kept as fractions of a day, so each millisecond count is divided by the
    // milliseconds in a day before formatting.
    constexpr double kMsPerDay = 86400000.0;
    struct Case {
        double ms;
        const char* shown;
    } cases[] = {
        {0, "00:00"},  // not known yet
        {1, "00:01"},  // a click of a file is still a track
        {999, "00:01"},
        {1000, "00:01"},
        {61500, "01:01"},
        {65 * 60000.0, "05:00"},  // minutes within the hour, as the column has always shown
    };
    // A nonzero length under one second shows as one second. 61500 ms shows 01:01, so the extra
    // half second is not rounded up. 65 minutes shows 05:00 because the nn:ss form carries no
    // hours.
    for (const Case& c : cases)
        EXPECT_EQ(FormatEntryLength(c.ms / kMsPerDay, "nn:ss"), c.shown) << c.ms;
}

}  // namespace
