#pragma once
// The application-wide values every part of the player reads: its folders and current
// choices. One instance is owned by the main window and handed to whoever needs it.

#include <string>

#include "core/config/Settings.h"

namespace velmo {

struct AppValues {
    std::string ProgramFolder;  // holds skin/, effect.dat and plugins/; ends with "/"
    std::string DataFolder;     // per-user data; ends with "/"
    std::string LyricFolder;
    std::string MusicFolder;
    std::string PlaylistFile;
    std::string SkinName = "Default";
    int EqualizerId = 0;
    PlayMode Mode = PlayMode::Sequential;
    bool ServerReachable = false;
    enum class LyricModes { DesktopLyrics, LyricWindow } LyricMode = LyricModes::DesktopLyrics;

    std::string SkinFolder() const { return ProgramFolder + "skin/" + SkinName + "/"; }
};

// The program folder: the executable's folder when it holds "skin/" (build tree or
// portable copy), otherwise "../share/velmo/" beside it (installed). `exeFolder` ends
// with "/".
std::string ResolveProgramFolder(const std::string& exeFolder);
// VELMO_DATA_DIR when set and not empty, else the documents folder + "Velmo/".
std::string ResolveDataFolder(const char* dataDirEnv, const std::string& documentsFolder);

struct WindowRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct StartupPlacement {
    int mainLeft, mainTop, lyricLeft, lyricTop, shareLeft, shareTop;
};
// Centres the main window and the share window beside it on the work area, the lyric
// window below the main window. Halves are truncated toward zero.
StartupPlacement PlaceStartupWindows(const WindowRect& workArea, int mainWidth, int mainHeight,
                                     int shareWidth);

}  // namespace velmo
