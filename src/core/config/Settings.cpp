/*
 * Maps between the XML settings in TDKConfig and the player's setting structs. Every read passes a
 * default to TDKConfig, so missing or non-numeric entries take that default; out-of-range values
 * are then clamped or replaced. Writes store the values back under the same element paths and
 * attribute names. ReadStartupSettings gathers everything and calls ReadSkinName and
 * ReadPlaybackSettings, so those readers stay in step with it.
 */
#include "core/config/Settings.h"

#include <algorithm>

#include "core/base/Files.h"
#include "core/config/TDKConfig.h"

namespace velmo {

PlayMode PlayModeFromPattern(int pattern) {
    switch (pattern) {
        case 1:
            return PlayMode::LoopList;
        case 2:
            return PlayMode::StopAfterTrack;
        case 3:
            return PlayMode::RepeatOne;
        default:
            return PlayMode::Sequential;
    }
}

int PatternOf(PlayMode mode) {
    // The enum's values equal the stored patterns, so for the four modes this cast reverses
    // PlayModeFromPattern.
    return static_cast<int>(mode);
}

namespace {

// A configured folder when it exists, else the default folder (created). Either way the
// value ends with "/", so names can be appended to it.
std::string ExistingFolderOrDefault(const std::string& configured, const std::string& fallback) {
    // A configured folder gets a trailing slash added, but the fallback is returned as given.
    // Callers therefore pass the fallback with its slash.
    if (DirectoryExists(configured))
        return IncludeTrailingSlash(configured);
    EnsureFolder(fallback, true);
    return fallback;
}

}  // namespace

std::string ReadSkinName(TDKConfig& config) {
    return config.ReadString("Window/SKIN", "NAME", "Default");
}

StartupSettings ReadStartupSettings(TDKConfig& config, const std::string& dataFolder) {
    StartupSettings s;
    // A missing or unreadable PATTERN gives 0, which is Sequential.
    s.playMode = PlayModeFromPattern(config.ReadInteger("Window/PLAY", "PATTERN", 0));
    s.lyricFolder = ExistingFolderOrDefault(
        config.ReadString("Window/LRC", "PATH", dataFolder + "lrc"), dataFolder + "lrc/");
    s.musicFolder = ExistingFolderOrDefault(
        config.ReadString("Window/MUSIC", "PATH", dataFolder + "music"), dataFolder + "music/");
    s.playlistFile = config.ReadString("Window/PLIST", "PATH", dataFolder + "Default.pls");
    // The configured file must exist now; otherwise this run uses Default.pls, whether or not that
    // file exists.
    if (!FileExists(s.playlistFile))
        s.playlistFile = dataFolder + "Default.pls";
    s.equalizerId = config.ReadInteger("Window/EQ", "ID", 0);
    s.skinName = ReadSkinName(config);
    // The volume is taken as stored, without a range check.
    s.volume = config.ReadInteger("Window/Volume", "Value", 65);
    s.playback = ReadPlaybackSettings(config);
    return s;
}

PlaybackSettings ReadPlaybackSettings(TDKConfig& config) {
    PlaybackSettings s;
    // The struct's own default (1) is the fallback, and any stored value outside 0..2, for example
    // 5, also becomes 1.
    const int mode = config.ReadInteger("Window/REPLAYGAIN", "MODE", s.replayGainMode);
    s.replayGainMode = mode >= 0 && mode <= 2 ? mode : 1;
    // Example: a stored 20 becomes 15, and -40 becomes -15.
    s.preampDb = std::clamp(config.ReadInteger("Window/REPLAYGAIN", "PREAMP", 0), -15, 15);
    s.resume = config.ReadInteger("Window/RESUME", "ON", 1) != 0;
    // Anything below -1 is raised to -1, meaning there is nothing to resume.
    s.resumeIndex = std::max(config.ReadInteger("Window/RESUME", "INDEX", -1), -1);
    s.resumePath = config.ReadString("Window/RESUME", "PATH", "");
    s.resumeMs = std::max(config.ReadInteger("Window/RESUME", "POS", 0), 0);
    // An index without a path is dropped, so resumeIndex >= 0 implies that resumePath is set.
    if (s.resumePath.empty())
        s.resumeIndex = -1;
    return s;
}

void WritePlaybackSettings(TDKConfig& config, const PlaybackSettings& s) {
    config.WriteInteger("Window/REPLAYGAIN", "MODE", s.replayGainMode);
    config.WriteInteger("Window/REPLAYGAIN", "PREAMP", s.preampDb);
    config.WriteInteger("Window/RESUME", "ON", s.resume ? 1 : 0);
    config.WriteInteger("Window/RESUME", "INDEX", s.resumeIndex);
    config.WriteString("Window/RESUME", "PATH", s.resumePath);
    // Values are written without the read-side checks; the next read applies them again.
    config.WriteInteger("Window/RESUME", "POS", s.resumeMs);
}

void WriteCloseSettings(TDKConfig& config, int volume, const std::string& playlistFile,
                        PlayMode mode, int equalizerId, const std::string& skinName) {
    config.WriteInteger("Window/Volume", "Value", volume);
    config.WriteString("Window/PLIST", "PATH", playlistFile);
    config.WriteInteger("Window/PLAY", "PATTERN", PatternOf(mode));
    config.WriteInteger("Window/EQ", "ID", equalizerId);
    config.WriteString("Window/SKIN", "NAME", skinName);
}

std::optional<StripPosition> ReadStripPosition(TDKConfig& config) {
    // A sentinel no screen coordinate reaches tells "missing or unreadable" apart.
    constexpr int kNone = -2147483647 - 1;
    // ReadInteger gives the default both for a missing entry and for text that is not a number, so
    // this one sentinel covers both cases.
    const int left = config.ReadInteger("Window/DLRC", "LEFT", kNone);
    const int top = config.ReadInteger("Window/DLRC", "TOP", kNone);
    if (left == kNone || top == kNone)
        return std::nullopt;
    return StripPosition{left, top};
}

void WriteStripPosition(TDKConfig& config, StripPosition position) {
    config.WriteInteger("Window/DLRC", "LEFT", position.left);
    config.WriteInteger("Window/DLRC", "TOP", position.top);
}

LrclibSettings ReadLrclibSettings(TDKConfig& config) {
    // An empty URL is returned as is. ON reads as 1 when it is missing or not a number, so the
    // database is used unless ON holds the number 0.
    return {config.ReadString("Network/LRCLIB", "URL", ""),
            config.ReadInteger("Network/LRCLIB", "ON", 1) != 0};
}

}  // namespace velmo
