#pragma once
// Which files of a plug-in folder the player may load. A plug-in runs with the user's
// rights, so a library someone else could have replaced is never loaded: the folder and
// the file must belong to the user (or root) and be writable by no group or other user.

#include <string>
#include <vector>

namespace velmo {

struct PluginFolderScan {
    bool missing = false;              // no such folder: nothing to load, nothing to tell
    bool unsafeFolder = false;         // others may write to it: nothing is loaded
    std::vector<std::string> files;    // full paths of "*.so" files to load, sorted by name
    std::vector<std::string> refused;  // full paths of "*.so" files others may write to
};

// Lists the plug-ins of `folder` (with or without a trailing "/"). Names are sorted so
// that plug-ins are loaded, and hear events, in the same order on every start.
PluginFolderScan ScanPluginFolder(const std::string& folder);

// True when `path` (after symbolic links) is a regular file owned by the user or root
// that no group or other user may write to.
bool IsSafePluginFile(const std::string& path);

// The same rule for a folder.
bool IsSafePluginFolder(const std::string& path);

}  // namespace velmo
