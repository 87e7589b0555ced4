#pragma once
// The rules around starting a downloaded installer: where it is saved, how far the
// download has come as a percentage, and the prefix and arguments it is started with.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// updateFolder + "up" + yymmdd (local date of `now`) + ".run": the installer is a shell
// archive, so it gets no ".exe". A second download on the same day replaces the first.
std::string InstallerFileName(const std::string& updateFolder,
                              std::chrono::system_clock::time_point now);

// progress × 100 / maximum, at most 100; nothing when the maximum is unknown (0), which
// leaves the bar where it was. Computed wide enough that large files do not wrap round.
std::optional<int> ProgressPercent(std::uint64_t progress, std::uint64_t maximum);

// The prefix an installed player runs from: the folder above "bin/" when the executable
// lies in <prefix>/bin/ and <prefix>/share/velmo/skin/ exists. Nothing for a build tree
// or any other layout.
std::optional<std::string> InstallPrefixOf(const std::string& executablePath);

// Whether the user may replace the player's files under `prefix` (its bin/ and
// share/velmo/ folders are writable).
bool UserCanWritePrefix(const std::string& prefix);

// The installer's arguments: silent, into `prefix` when given (otherwise the installer's
// own default, the user's ~/.local).
std::vector<std::string> InstallerArguments(const std::optional<std::string>& prefix);

}  // namespace velmo
