#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/playlist/LocalFileEntry.h"

using namespace velmo;
using testing::Return;

namespace {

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
        tags.Length = 0.0025;
        EXPECT_CALL(reader, ReadTags(c.path)).WillOnce(Return(tags));
        TDDPlaylistItem e;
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
    ApplyLocalFileTags(e, "/m/track01.ogg", TTags{});
    EXPECT_EQ(e.Caption, "track01 - ");
    ApplyLocalFileTags(e, "/m/track01.ogg", TTags{"Title", "Artist", "Album", 0.002});
    EXPECT_EQ(e.Caption, "Title - Artist");
    EXPECT_EQ(e.LongTime, 0.002);
    EXPECT_EQ(e.Alum, "") << "only catalogue entries carry an album";
}

}  // namespace
