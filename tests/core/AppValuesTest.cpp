/*
 * Checks how the shell chooses the program folder, the data folder and the skin folder, and where
 * the main, lyric and share windows first appear on the work area.
 */
#include <gtest/gtest.h>

#include "core/base/Files.h"
#include "core/shell/AppValues.h"
#include "support/TempDir.h"

using namespace velmo;

TEST(AppValues, ProgramAndDataFolders) {
    test::TempDir dir;
    // With no skin folder beside the binary, the program folder falls back to ../share/velmo/;
    // once bin/skin/ exists, the binary's own folder wins.
    EXPECT_EQ(ResolveProgramFolder(dir.file("bin")), dir.file("bin/../share/velmo/"));
    EnsureFolder(dir.file("bin/skin/"), true);
    EXPECT_EQ(ResolveProgramFolder(dir.file("bin")), dir.file("bin/"));
    EXPECT_EQ(ResolveDataFolder(nullptr, "/home/u/Documents"), "/home/u/Documents/Velmo/");
    EXPECT_EQ(ResolveDataFolder("", "/home/u/Documents/"), "/home/u/Documents/Velmo/");
    EXPECT_EQ(ResolveDataFolder("/tmp/v", "/home/u/Documents"), "/tmp/v/");
    AppValues v;
    v.ProgramFolder = "/opt/velmo/";
    v.SkinName = "Blue";
    EXPECT_EQ(v.SkinFolder(), "/opt/velmo/skin/Blue/");
}

TEST(AppValues, StartupPlacementTruncatesHalves) {
    const StartupPlacement p = PlaceStartupWindows({0, 0, 1366, 741}, 363, 490, 600);
    // The main window and the 600-wide share window sit side by side, so the row is 363 + 600 =
    // 963 wide.
    EXPECT_EQ(p.mainLeft, (1366 - 963) / 2);  // 201
    EXPECT_EQ(p.mainTop, (741 - 490) / 2);    // 125
    EXPECT_EQ(p.lyricLeft, p.mainLeft);
    EXPECT_EQ(p.lyricTop, 125 + 490);
    EXPECT_EQ(p.shareLeft, 201 + 363);
    EXPECT_EQ(p.shareTop, 125);
    // A work area smaller than the windows: negative halves truncate toward zero.
    const StartupPlacement q = PlaceStartupWindows({0, 27, 800, 401}, 363, 490, 600);
    // (800 − 963) / 2 = −163 / 2 gives −81, and (401 − 490) / 2 gives −44, which is then added to
    // the work area's top of 27.
    EXPECT_EQ(q.mainLeft, -81);
    EXPECT_EQ(q.mainTop, 27 + (-44));
}
