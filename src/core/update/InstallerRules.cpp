/*
 * Pure rules for the installer step: a dated file name, a download percentage computed without
 * overflow, recognising an installed layout from the executable's path, checking write access to
 * it, and building the installer's arguments. The functions share no state.
 */
#include "core/update/InstallerRules.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "core/base/Files.h"

namespace velmo {

std::string InstallerFileName(const std::string& updateFolder,
                              std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // Uses the local time zone. "%y%m%d" gives six digits, well within date[16].
    localtime_r(&t, &local);
    char date[16];
    std::strftime(date, sizeof date, "%y%m%d", &local);
    return IncludeTrailingSlash(updateFolder) + "up" + date + ".run";
}

std::optional<int> ProgressPercent(std::uint64_t progress, std::uint64_t maximum) {
    if (maximum == 0)
        return std::nullopt;
    if (progress >= maximum)
        return 100;
    // The product is taken in 128 bits because progress × 100 overflows 64 bits past about 1.8e17.
    // For example, 50 of 200 gives 5000 / 200 = 25, and 199 of 200 rounds down to 99.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(progress) * 100U;
    return static_cast<int>(scaled / maximum);
}

std::optional<std::string> InstallPrefixOf(const std::string& executablePath) {
    // For "/usr/local/bin/velmo", folder becomes "/usr/local/bin", the last part is "bin" and the
    // prefix is "/usr/local". For "/bin/velmo" the slash is at 0, so the prefix is "/". A folder
    // of "" or "/" gives nothing.
    std::string folder = ExtractFilePath(executablePath);  // ends with "/"
    if (folder.size() < 2)
        return std::nullopt;
    folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos || folder.substr(slash + 1) != "bin")
        return std::nullopt;
    const std::string prefix = slash == 0 ? std::string("/") : folder.substr(0, slash);
    if (!DirectoryExists(IncludeTrailingSlash(prefix) + "share/velmo/skin"))
        return std::nullopt;
    return prefix;
}

// access checks write permission for the real user, and both folders must pass.
bool UserCanWritePrefix(const std::string& prefix) {
    const std::string base = IncludeTrailingSlash(prefix);
    return access((base + "bin").c_str(), W_OK) == 0 &&
           access((base + "share/velmo").c_str(), W_OK) == 0;
}

std::vector<std::string> InstallerArguments(const std::optional<std::string>& prefix) {
    std::vector<std::string> args{"--silent"};
    if (prefix) {
        args.push_back("--prefix");
        args.push_back(*prefix);
    }
    return args;
}

}  // namespace velmo
