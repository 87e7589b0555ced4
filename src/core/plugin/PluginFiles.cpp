/*
 * Decides which shared libraries in a plug-in folder may be loaded. ScanPluginFolder stops early
 * for a missing or non-directory path, then for a folder that fails the ownership and write test.
 * Otherwise it gathers regular entries whose names end in ".so", sorts them, and splits them into
 * files and refused using the same test applied per file. Both tests go through stat, so a
 * symbolic link is judged by its target.
 */
#include "core/plugin/PluginFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velmo {

namespace {

// Accepts the effective user or root as owner, and only when neither group nor others may write;
// e.g. mode 0755 passes, while 0775 fails on S_IWGRP.
bool OwnedAndClosed(const struct stat& info) {
    const bool ownOwner = info.st_uid == geteuid() || info.st_uid == 0;
    return ownOwner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The name must have something before the suffix, so a file named exactly ".so" is not a plug-in.
bool HasPluginName(const std::string& name) {
    constexpr std::string_view kSuffix = ".so";
    return name.size() > kSuffix.size() &&
           name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

}  // namespace

bool IsSafePluginFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && OwnedAndClosed(info);
}

bool IsSafePluginFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && OwnedAndClosed(info);
}

PluginFolderScan ScanPluginFolder(const std::string& folder) {
    PluginFolderScan scan;
    std::error_code error;
    const std::filesystem::path dir(folder);
    // An error from is_directory also counts as missing, so an unreadable path gives no
    // unsafe-folder result.
    if (folder.empty() || !std::filesystem::is_directory(dir, error)) {
        scan.missing = true;
        return scan;
    }
    if (!IsSafePluginFolder(folder)) {
        scan.unsafeFolder = true;
        return scan;
    }
    std::vector<std::string> names;
    // An iteration error ends the loop quietly; the names gathered so far are still sorted and
    // checked.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        // is_regular_file follows links, and its own error code makes a broken link count as no
        // file instead of ending the scan.
        if (HasPluginName(name) && it->is_regular_file(kindError))
            names.push_back(name);
    }
    // Plain string comparison, so "Zed.so" sorts before "alpha.so".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = (dir / name).string();
        (IsSafePluginFile(path) ? scan.files : scan.refused).push_back(path);
    }
    return scan;
}

}  // namespace velmo
