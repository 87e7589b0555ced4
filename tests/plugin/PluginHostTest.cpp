// The plug-in host against real shared objects: what it accepts, what it releases, the
// events each plug-in hears, and the result of a broadcast.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/playlist/PlaylistItem.h"
#include "core/plugin/PluginTrack.h"
#include "core/plugin/TUSGeneralPurpose.h"
#include "plugin/PluginFixture.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PluginHostTest = PluginFixture;

TEST_F(PluginHostTest, PluginsHearLoadingAtStartAndUnloadingAtTheEndThenAreReleased) {
    const std::string first = Install("answer0", "a.so");
    const std::string second = Install("answer7", "b.so");
    {
        TUSGeneralPurpose host(folder_);
        EXPECT_EQ(host.Count(), 2);
        EXPECT_TRUE(StillLoaded(first));
        // Each log line is the variant and an event number, and 100 is sent on load.
        EXPECT_THAT(Log(), ElementsAre("answer0 100", "answer7 100"));
    }
    // Destruction sends 101 to each plug-in in load order, and only then releases the libraries.
    EXPECT_THAT(Log(), ElementsAre("answer0 100", "answer7 100", "answer0 101", "answer7 101"));
    EXPECT_FALSE(StillLoaded(first));
    EXPECT_FALSE(StillLoaded(second));
}

TEST_F(PluginHostTest, UnloadingOneKeepsItsSlotAndTheOthersIndices) {
    const std::string first = Install("answer0", "a.so");
    Install("answer7", "b.so");
    TUSGeneralPurpose host(folder_);
    // Unloading sends 101 and releases the library but keeps slot 0, so b.so stays at index 1.
    host.UnloadPlugin(0);
    host.UnloadPlugin(0);  // a second time: nothing left to tell or release
    EXPECT_EQ(host.Count(), 2);
    EXPECT_FALSE(host.IsLoaded(0));
    EXPECT_TRUE(host.IsLoaded(1));
    EXPECT_FALSE(StillLoaded(first));
    // Only answer7 still hears events, so the broadcast answers 7, and answer7 logs 108 for the
    // started event.
    EXPECT_EQ(host.Broadcast(VELMO_EVENT_TRACK_STARTED, nullptr, 0), 7);
    EXPECT_THAT(Log(), ElementsAre("answer0 100", "answer7 100", "answer0 101", "answer7 108"));
}

TEST_F(PluginHostTest, RefusesWhatIsNoPluginAndReleasesIt) {
    temp_.write("plugins/text.so", "not a library");
    chmod(temp_.file("plugins/text.so").c_str(), 0644);
    const std::string cases[] = {
        Install("version255"),  // 1 and 255 in its first two fields
        Install("magic2"),      // 2 and 256
        Install("noexport"),    // no USPluginInfo
        temp_.file("plugins/text.so"),
        temp_.file("plugins/missing.so"),
        "",
    };
    TUSGeneralPurpose host;
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(host.LoadPlugin(path));
        if (!path.empty()) {  // dlopen("") would name the program itself
            EXPECT_FALSE(StillLoaded(path));
        }
    }
    EXPECT_EQ(host.Count(), 0);
    // After every refusal the host holds nothing, so the broadcast gives the default 1.
    EXPECT_EQ(host.Broadcast(VELMO_EVENT_TRACK_STARTED, nullptr, 0), 1);
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(PluginHostTest, TheSameLibraryReachedTwiceIsLoadedOnce) {
    const std::string path = Install("answer7");
    const std::string link = folder_ + "/other-name.so";
    // The link reaches the same library under a second path.
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    TUSGeneralPurpose host;
    EXPECT_TRUE(host.LoadPlugin(path));
    // Both the repeat and the link are refused, and only one load event is logged.
    EXPECT_FALSE(host.LoadPlugin(path));
    EXPECT_FALSE(host.LoadPlugin(link));
    EXPECT_EQ(host.Count(), 1);
    EXPECT_THAT(Log(), ElementsAre("answer7 100"));
    host.UnloadAll();
    // The refused second references were given back: one unload releases the library.
    EXPECT_FALSE(StillLoaded(path));
}

TEST_F(PluginHostTest, APluginWithoutEventFunctionIsKeptButNeverCalled) {
    const std::string path = Install("noevent");
    TUSGeneralPurpose host;
    EXPECT_TRUE(host.LoadPlugin(path));
    EXPECT_TRUE(host.IsLoaded(0));
    // The plug-in is never called, so nothing answers and the default 1 stands.
    EXPECT_EQ(host.Broadcast(VELMO_EVENT_TRACK_STARTED, nullptr, 0), 1);
    host.UnloadAll();
    EXPECT_FALSE(StillLoaded(path));
}

TEST_F(PluginHostTest, BroadcastAnswersWithTheLastPluginThatAnswered) {
    struct Case {
        std::vector<std::string> variants;  // loaded in this order
        int expected;
    };
    // The answer comes from the last plug-in, in load order, that has an event function and
    // returns normally. When none does, it is 1.
    const Case cases[] = {
        {{}, 1},
        {{"answer0", "answer7"}, 7},
        {{"answer7", "answer0"}, 0},
        {{"answer7", "noevent"}, 7},
        {{"noevent"}, 1},
        // The exception stays inside the host and the answer before it stands.
        {{"answer7", "throwing"}, 7},
        {{"throwing"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.variants));
        // Each case gets its own folder, so no case reuses a library an earlier case left mapped.
        TempDir own;
        std::filesystem::create_directory(own.file("plugins"));
        TUSGeneralPurpose host;
        for (std::size_t i = 0; i < c.variants.size(); ++i) {
            // Numeric names 0.so, 1.so and so on keep load order equal to the order of the
            // variants.
            const std::string path = own.file("plugins/" + std::to_string(i) + ".so");
            std::filesystem::copy_file(VELMO_TEST_PLUGIN_DIR + c.variants[i] + ".so", path);
            chmod(path.c_str(), 0755);
            ASSERT_TRUE(host.LoadPlugin(path));
        }
        EXPECT_EQ(host.Broadcast(VELMO_EVENT_TRACK_STARTED, nullptr, 0), c.expected);
    }
}

TEST_F(PluginHostTest, TrackEventsCarryTheEntryAsUtf8WithByteLengths) {
    Install("answer0");
    TUSGeneralPurpose host(folder_);
    TDDPlaylistItem entry;
    entry.FileName = "/音乐/晴天.flac";
    entry.Title = "晴天";
    entry.Artist = "周杰伦";
    entry.LongTime = 0.5;

    // 269000 ms divided by 86400000 ms per day is 0.003113426 days, as logged. The fields are
    // path, length in days, title, its byte count, artist, its byte count.
    BroadcastTrack(host, VELMO_EVENT_TRACK_STARTED, &entry, 269'000);
    // Before the engine knows the length, the entry's own stands in.
    BroadcastTrack(host, VELMO_EVENT_TRACK_ENDED, &entry, 0);
    // A null entry gives empty texts, zero byte counts and a zero length.
    BroadcastTrack(host, VELMO_EVENT_TRACK_ENDED, nullptr, 0);
    EXPECT_THAT(
        Log(), ElementsAre("answer0 100", "answer0 108 /音乐/晴天.flac|0.003113426|晴天|6|周杰伦|9",
                           "answer0 109 /音乐/晴天.flac|0.500000000|晴天|6|周杰伦|9",
                           "answer0 109 |0.000000000||0||0"));
}

}  // namespace
}  // namespace velmo::test
