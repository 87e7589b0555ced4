// The shipped "now playing" plug-in through the host, as the player drives it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/playlist/PlaylistItem.h"
#include "core/plugin/PluginTrack.h"
#include "core/plugin/TUSGeneralPurpose.h"
#include "support/TempDir.h"

namespace velmo::test {
namespace {

TEST(NowPlayingPlugin, FollowsTheTrackAndRemovesItsFileAtTheEnd) {
    TempDir runtime;
    TempDir program;
    // Saved so the environment can be restored at the end. The plug-in's file is found under this
    // folder.
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = before ? before : "";
    // Redirects the plug-in's file into a temporary folder, so the test can read it and check that
    // it is removed.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::string plugins = program.file("plugins");
    std::filesystem::create_directory(plugins);
    std::filesystem::copy_file(VELMO_SAMPLE_PLUGIN, plugins + "/nowplaying.so");
    // The folder and the file are set to 0755 because the host refuses plug-ins that others may
    // write to.
    chmod(plugins.c_str(), 0755);
    chmod((plugins + "/nowplaying.so").c_str(), 0755);
    const std::string file = "velmo/now-playing.txt";
    {
        // Scoped so that the host is destroyed before the final check that the file is gone.
        TUSGeneralPurpose host(plugins);
        ASSERT_EQ(host.Count(), 1);
        EXPECT_TRUE(std::filesystem::exists(runtime.file(file)));
        EXPECT_EQ(runtime.read(file), "");

        TDDPlaylistItem entry;
        entry.FileName = "/音乐/晴天.flac";
        entry.Title = "晴天";
        entry.Artist = "周杰伦";
        BroadcastTrack(host, VELMO_EVENT_TRACK_STARTED, &entry, 269'000);
        // The file has three lines: title and artist, then the path, then the length, where 269000
        // ms is 4 minutes 29 seconds.
        EXPECT_EQ(runtime.read(file), "晴天 - 周杰伦\n/音乐/晴天.flac\n4:29\n");

        entry.Title.clear();
        entry.FileName = "http://radio.example/stream";
        BroadcastTrack(host, VELMO_EVENT_TRACK_STARTED, &entry, 0);
        // With no title, the last part of the path stands in. A length of 0 leaves the third line
        // empty.
        EXPECT_EQ(runtime.read(file), "stream\nhttp://radio.example/stream\n\n");

        BroadcastTrack(host, VELMO_EVENT_TRACK_ENDED, &entry, 0);
        // The end event empties the file but keeps it; destroying the host removes it.
        EXPECT_EQ(runtime.read(file), "");
    }
    EXPECT_FALSE(std::filesystem::exists(runtime.file(file)));
    if (before)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace velmo::test
