/*
 * Works out the program folder, the data folder and the opening window positions from the
 * executable's folder, an environment value and the screen's work area.
 */
#include "core/shell/AppValues.h"

#include "core/base/Files.h"

namespace velmo {

std::string ResolveProgramFolder(const std::string& exeFolder) {
    const std::string folder = IncludeTrailingSlash(exeFolder);
    if (DirectoryExists(folder + "skin"))
        return folder;
    // The result is left unnormalised; e.g. "/usr/bin/" with no "skin" inside gives
    // "/usr/bin/../share/velmo/".
    return folder + "../share/velmo/";
}

std::string ResolveDataFolder(const char* dataDirEnv, const std::string& documentsFolder) {
    if (dataDirEnv && *dataDirEnv)
        return IncludeTrailingSlash(dataDirEnv);
    return IncludeTrailingSlash(documentsFolder) + "Velmo/";
}

StartupPlacement PlaceStartupWindows(const WindowRect& workArea, int mainWidth, int mainHeight,
                                     int shareWidth) {
    StartupPlacement p{};
    // E.g. a work area at left 0 and 1920 wide, with a main window 400 wide and a share window 300
    // wide, gives mainLeft (1920 - 700) / 2 = 610 and shareLeft 1010.
    p.mainLeft = workArea.left + (workArea.width - (mainWidth + shareWidth)) / 2;
    p.mainTop = workArea.top + (workArea.height - mainHeight) / 2;
    p.lyricLeft = p.mainLeft;
    p.lyricTop = p.mainTop + mainHeight;
    p.shareLeft = p.mainLeft + mainWidth;
    p.shareTop = p.mainTop;
    return p;
}

}  // namespace velmo
