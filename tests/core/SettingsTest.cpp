#include <gtest/gtest.h>

#include "core/base/Files.h"
#include "core/config/Settings.h"
#include "core/config/TDKConfig.h"
#include "support/TempDir.h"

using namespace velmo;

TEST(Settings, FirstStartGivesDefaultsAndCreatesFolders) {
    test::TempDir dir;
    TDKConfig config(dir.file("Velmo.xml"), kConfigRoot);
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
        TDKConfig config(dir.file("Velmo.xml"), kConfigRoot);
        config.WriteString("Window/LRC", "PATH", dir.file("mylrc"));   // exists
        config.WriteString("Window/MUSIC", "PATH", dir.file("gone"));  // does not
        config.WriteString("Window/PLIST", "PATH", dir.file("list.pls"));
        config.WriteInteger("Window/PLAY", "PATTERN", 2);
    }
    TDKConfig config(dir.file("Velmo.xml"), kConfigRoot);
    const StartupSettings s = ReadStartupSettings(config, dir.path());
    EXPECT_EQ(s.lyricFolder, dir.file("mylrc/"));
    EXPECT_EQ(s.musicFolder, dir.file("music/"));
    EXPECT_FALSE(DirectoryExists(dir.file("gone")));
    EXPECT_EQ(s.playlistFile, dir.file("list.pls"));
    EXPECT_EQ(s.playMode, PlayMode::StopAfterTrack);
    EXPECT_EQ(config.ReadString("Window/MUSIC", "PATH", ""), dir.file("gone"))
        << "the stored path stays";
}

TEST(Settings, PatternOutsideRangeIsSequentialAndWrittenBackAsZero) {
    for (int stored : {-1, 4, 99})
        EXPECT_EQ(PlayModeFromPattern(stored), PlayMode::Sequential);
    test::TempDir dir;
    {
        TDKConfig config(dir.file("Velmo.xml"), kConfigRoot);
        WriteCloseSettings(config, 65, dir.file("Default.pls"), PlayModeFromPattern(7), 0,
                           "Default");
    }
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
