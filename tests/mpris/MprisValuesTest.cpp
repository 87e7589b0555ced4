// The rules by which the player's values read on the media-control bus: addresses of
// file names (any bytes), the media types of the open dialog's filter, the loop statuses,
// the lyric as text, and the cover art written for the panel.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/mpris/MprisValues.h"
#include "app/mpris/TrackExtras.h"
#include "support/TempDir.h"

using namespace velmo;
using namespace velmo::mpris;

TEST(MprisValues, AddressesEscapeEveryByteAnAddressCannotHoldAsItIs) {
    const struct {
        std::string fileName;
        const char* address;
    } cases[] = {
        {"/music/a b.mp3", "file:///music/a%20b.mp3"},
        // Characters that would end or split an address.
        {"/music/#1?%.mp3", "file:///music/%231%3F%25.mp3"},
        {"/音乐/歌.mp3", "file:///%E9%9F%B3%E4%B9%90/%E6%AD%8C.mp3"},
        // A name that is not UTF-8 keeps its bytes.
        {"/music/\xB8\xE8.mp3", "file:///music/%B8%E8.mp3"},
        {"http://host/a b.mp3", "http://host/a b.mp3"},
        {"https://host/x.ogg?id=1", "https://host/x.ogg?id=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressOfFileName(c.fileName), QString::fromUtf8(c.address)) << c.fileName;
}

TEST(MprisValues, MediaTypesFollowTheFilterOnceEachAndSkipUnknownPatterns) {
    EXPECT_EQ(MimeTypesOfFilter("所有音乐|*.mp1;*.MP3;*.mp2;*.xyz;*.flac;readme"),
              (QStringList{"audio/mpeg", "audio/x-mp3", "audio/flac", "audio/x-flac"}));
    EXPECT_TRUE(MimeTypesOfFilter("所有音乐|").isEmpty());
    EXPECT_TRUE(MimeTypesOfFilter("").isEmpty());
}

TEST(MprisValues, LoopStatusesMapThePlayModesAndBack) {
    const struct {
        PlayMode mode;
        const char* status;
    } cases[] = {
        {PlayMode::Sequential, "None"},
        {PlayMode::StopAfterTrack, "None"},
        {PlayMode::LoopList, "Playlist"},
        {PlayMode::RepeatOne, "Track"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoopStatusOf(c.mode), QLatin1String(c.status)) << static_cast<int>(c.mode);
    EXPECT_EQ(PlayModeOfLoopStatus("None"), PlayMode::Sequential);
    EXPECT_EQ(PlayModeOfLoopStatus("Playlist"), PlayMode::LoopList);
    EXPECT_EQ(PlayModeOfLoopStatus("Track"), PlayMode::RepeatOne);
    EXPECT_EQ(PlayModeOfLoopStatus("track"), std::nullopt);
    EXPECT_EQ(PlayModeOfLoopStatus(""), std::nullopt);
}

TEST(MprisValues, LyricTextIsItsLinesInTimeOrderWithoutTags) {
    EXPECT_EQ(LyricPlainText("[ti:T]\r\n[00:05.00]二\r\n[00:01.00]一\r\n[00:09.00]\r\n"),
              QString("一\n二"));
    // Two tags on one line give the line twice, each at its time.
    EXPECT_EQ(LyricPlainText("[00:01.00][00:03.00]a\n[00:02.00]b\n"), QString("a\nb\na"));
    EXPECT_EQ(LyricPlainText("  plain words\nno times  \n"), QString("plain words\nno times"));
    EXPECT_EQ(LyricPlainText(""), QString());
}

TEST(MprisValues, CoverArtIsWrittenOnceAndOnlyTheNewestAreKept) {
    test::TempDir dir;
    const std::string folder = dir.file("art/");
    const std::string png = std::string("\x89PNG", 4) + "one";
    const std::string path = StoreCoverArt(folder, png, "image/png");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(path.starts_with(folder + "cover-") && path.ends_with(".png")) << path;
    EXPECT_EQ(dir.read("art/" + path.substr(folder.size())), png);
    struct stat before {};
    ::stat(path.c_str(), &before);
    // The same picture again (another track of the album) is not written again.
    EXPECT_EQ(StoreCoverArt(folder, png, "image/png"), path);
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);
    for (int i = 0; i < kCoverArtKept + 3; ++i)
        EXPECT_FALSE(StoreCoverArt(folder, "jpeg " + std::to_string(i), "image/jpeg").empty());
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        kept += e.path().filename().string().starts_with("cover-");
    EXPECT_EQ(kept, kCoverArtKept);
    EXPECT_EQ(StoreCoverArt("", png, "image/png"), "");
    EXPECT_EQ(StoreCoverArt(folder, "", "image/png"), "");
}
