#pragma once
// The player's settings as start-up reads them from Velmo.xml and close writes them back,
// with the defaults and folder fall-backs the player has always used.

#include <optional>
#include <string>

namespace velmo {

class TDKConfig;

// Stored as Window/PLAY PATTERN.
enum class PlayMode { Sequential = 0, LoopList = 1, StopAfterTrack = 2, RepeatOne = 3 };

// Stored value to mode; anything outside 0..3 is sequential.
PlayMode PlayModeFromPattern(int pattern);
int PatternOf(PlayMode mode);

// Playback beyond the basics: the loudness correction (Window/REPLAYGAIN MODE, PREAMP)
// and going on where the last run stopped (Window/RESUME ON, and the place: INDEX, PATH,
// POS in milliseconds).
struct PlaybackSettings {
    int replayGainMode = 1;  // 0 off, 1 track, 2 album
    int preampDb = 0;        // whole dB, -15..15
    bool resume = true;
    int resumeIndex = -1;  // -1: nothing to go on with
    std::string resumePath;
    int resumeMs = 0;
};
PlaybackSettings ReadPlaybackSettings(TDKConfig& config);
void WritePlaybackSettings(TDKConfig& config, const PlaybackSettings& settings);

struct StartupSettings {
    PlayMode playMode = PlayMode::Sequential;
    std::string lyricFolder;  // ends with "/"
    std::string musicFolder;  // ends with "/"
    std::string playlistFile;
    int equalizerId = 0;
    std::string skinName = "Default";
    int volume = 65;
    PlaybackSettings playback;
};

// The configuration file's name inside the data folder, and its root element.
inline constexpr const char* kConfigFileName = "Velmo.xml";
inline constexpr const char* kConfigRoot = "MainConfig";

// Reads every start-up setting. A configured lyric or music folder that does not exist is
// replaced for this run by the default folder below `dataFolder`, which is created; a
// configured playlist file that does not exist is replaced by dataFolder + "Default.pls".
StartupSettings ReadStartupSettings(TDKConfig& config, const std::string& dataFolder);
// The skin's name alone, as ReadStartupSettings reads it; reads nothing else and makes no
// folder, so a worker may ask it ahead of the main thread.
std::string ReadSkinName(TDKConfig& config);

// What close writes, in this order: Window/Volume, PLIST, PLAY, EQ, SKIN.
void WriteCloseSettings(TDKConfig& config, int volume, const std::string& playlistFile,
                        PlayMode mode, int equalizerId, const std::string& skinName);

// The desktop lyric strip's place on the screen (Window/DLRC LEFT, TOP). Reading gives
// nothing when either value is missing or not a number.
struct StripPosition {
    int left = 0, top = 0;
    bool operator==(const StripPosition&) const = default;
};
std::optional<StripPosition> ReadStripPosition(TDKConfig& config);
void WriteStripPosition(TDKConfig& config, StripPosition position);

// The public lyric database (Network/LRCLIB URL, ON): its address (empty: the built-in
// one) and whether lyrics are looked for there (ON="0" switches it off).
struct LrclibSettings {
    std::string url;
    bool enabled = true;
};
LrclibSettings ReadLrclibSettings(TDKConfig& config);

}  // namespace velmo
