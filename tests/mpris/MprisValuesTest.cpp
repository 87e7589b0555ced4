// The rules by which the player's values read on the media-control bus: addresses of
// file names (any bytes), the media types of the open dialog's filter, the loop statuses.

#include <gtest/gtest.h>

#include "app/mpris/MprisValues.h"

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
