#pragma once
// What the status line tells the user about a settings file that could not be used, so
// that settings never fall back to their defaults without a word.

#include <string>

namespace velmo {

class TDKConfig;

// After opening: why every setting is at its default for this run, or empty when the
// file was read (or did not exist yet).
std::string SettingsResetNotice(const TDKConfig& config);
// After a save: where the unreadable file was kept, or empty.
std::string SettingsKeptAsideNotice(const TDKConfig& config);

}  // namespace velmo
