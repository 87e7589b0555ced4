/*
 * Checks the settings read at start and written at close through a TDKConfig file. It covers
 * defaults on a first start, stored values with fallbacks when a stored folder is gone, and the
 * mapping of the stored play pattern. It also covers the loudness and resume values and the limits
 * applied to odd ones.
 */
#include <gtest/gtest.h>

#include "core/base/Files.h"
#include "core/config/Settings.h"
#include "core/config/TDKConfig.h"
#include "support/TempDir.h"

using namespace velmo;

TEST(Settings, FirstStartGivesDefaultsAndCreatesFolders) {
    test::TempDir dir;
    TDKConfig config(dir.file("Velmo.xml"), kConfigRoot);
    // With no file yet every value is a default, the lyric and music folders under the base folder
    // are created, and reading marks nothing modified.
    const StartupSettings s = ReadStartupSettings(config, dir.path());
    EXPECT_EQ(s.playMode, PlayMode::Sequential);
    EXPECT_EQ(s.volume, 65);
    EXPECT_EQ(s.skinName, "Default");
    EXPECT_EQ(s.equalizerId, 0);
    EXPECT_EQ(s.lyricFolder, dir.file("lrc/"));
    EXPECT_EQ(s.musicFolder, dir.file("music/"));
    EXPECT_EQ(s.playlistFile, dir.file("Default.pls"));
    EXPECT_TRUE(DirectoryExists(dir.file("lrc")));
    EXPECT_TRUE(DirectoryExists(dir.file("music")));
    EXPECT_FALSE(config.Modified());
}

TEST(Settings, StoredValuesAndFallbacks) {
    test::TempDir dir;
    EnsureFolder(dir.file("mylrc/"), true);
    dir.write("list.pls", "");
    {
        // This block's TDKConfig is gone before the next one is made, and the values it wrote must
        // be readable by then.
        TDKConfig config(dir.file("Velmo.xml"), kConfigRoot);
        config.WriteString("Window/LRC", "PATH", dir.file("mylrc"));   // exists
        config.WriteString("Window/MUSIC", "PATH", dir.file("gone"));  // does not
        config.WriteString("Window/PLIST", "PATH", dir.file("list.pls"));
        config.WriteInteger("Window/PLAY", "PATTERN", 2);
    }
    TDKConfig config(dir.file("Velmo.xml"), kConfigRoot);
    const StartupSettings s = ReadStartupSettings(config, dir.path());
    // The stored lyric folder comes back with a trailing slash added.
    EXPECT_EQ(s.lyricFolder, dir.file("mylrc/"));
    // A stored music folder that does not exist falls back to the default; it is not created and
    // stays in the file unchanged.
    EXPECT_EQ(s.musicFolder, dir.file("music/"));
    EXPECT_FALSE(DirectoryExists(dir.file("gone")));
    EXPECT_EQ(s.playlistFile, dir.file("list.pls"));
    EXPECT_EQ(s.playMode, PlayMode::StopAfterTrack);
    EXPECT_EQ(config.ReadString("Window/MUSIC", "PATH", ""), dir.file("gone"))
        << "the stored path stays";
}

TEST(Settings, PatternOutsideRangeIsSequentialAndWrittenBackAsZero) {
    // Patterns below 0 and from 4 up, as in these cases, map to Sequential.
    for (int stored : {-1, 4, 99})
        EXPECT_EQ(PlayModeFromPattern(stored), PlayMode::Sequential);
    test::TempDir dir;
    {
        TDKConfig config(dir.file("Velmo.xml"), kConfigRoot);
        WriteCloseSettings(config, 65, dir.file("Default.pls"), PlayModeFromPattern(7), 0,
                           "Default");
    }
    // The close settings are written in exactly this layout, and pattern 7 is stored as 0, the
    // Sequential pattern.
    EXPECT_EQ(dir.read("Velmo.xml"),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
              "<MainConfig>\n"
              "  <Window>\n"
              "    <Volume Value=\"65\"/>\n"
              "    <PLIST PATH=\"" +
                  dir.file("Default.pls") +
                  "\"/>\n"
                  "    <PLAY PATTERN=\"0\"/>\n"
                  "    <EQ ID=\"0\"/>\n"
                  "    <SKIN NAME=\"Default\"/>\n"
                  "  </Window>\n"
                  "</MainConfig>\n");
}

TEST(Settings, LoudnessAndResumeAreKeptAndOddValuesFallBack) {
    test::TempDir dir;
    {
        TDKConfig config(dir.file("Velmo.xml"), kConfigRoot);
        // A fresh file gives replay gain mode 1, no preamp, resume on and no track to resume.
        const PlaybackSettings fresh = ReadPlaybackSettings(config);
        EXPECT_EQ(fresh.replayGainMode, 1) << "track by default";
        EXPECT_EQ(fresh.preampDb, 0);
        EXPECT_TRUE(fresh.resume) << "on by default";
        EXPECT_EQ(fresh.resumeIndex, -1);
        // Fields in order: replay gain mode, preamp in dB, resume, resume index, path, and
        // position in milliseconds.
        WritePlaybackSettings(config, {2, -6, false, 4, "/m/专辑.flac", 61234});
    }
    {
        TDKConfig config(dir.file("Velmo.xml"), kConfigRoot);
        const PlaybackSettings s = ReadStartupSettings(config, dir.path()).playback;
        EXPECT_EQ(s.replayGainMode, 2);
        EXPECT_EQ(s.preampDb, -6);
        EXPECT_FALSE(s.resume);
        EXPECT_EQ(s.resumeIndex, 4);
        EXPECT_EQ(s.resumePath, "/m/专辑.flac");
        EXPECT_EQ(s.resumeMs, 61234);
        config.WriteInteger("Window/REPLAYGAIN", "MODE", 9);
        config.WriteInteger("Window/REPLAYGAIN", "PREAMP", 40);
        config.WriteString("Window/RESUME", "PATH", "");
        config.WriteInteger("Window/RESUME", "POS", -5);
    }
    TDKConfig config(dir.file("Velmo.xml"), kConfigRoot);
    const PlaybackSettings s = ReadPlaybackSettings(config);
    // Mode 9 falls back to 1, preamp 40 is held at 15, an empty resume path drops the index to -1,
    // and a negative position becomes 0.
    EXPECT_EQ(s.replayGainMode, 1);
    EXPECT_EQ(s.preampDb, 15);
    EXPECT_EQ(s.resumeIndex, -1) << "no path: nothing to go on with";
    EXPECT_EQ(s.resumeMs, 0);
}
