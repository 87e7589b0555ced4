#pragma once
// Loudness correction from a file's tags, so that tracks mastered at different levels
// play at about the same one. Taggers measure a track (and the album it belongs to) and
// store the gain that brings it to a common reference, with the loudest sample's level
// (the peak). The player scales the sound by the chosen gain, a pre-amp the user sets,
// and never so much that the peak would clip.

#include <optional>
#include <string_view>

#include "core/audio/DecoderBackend.h"

namespace velmo {

// Stored as the settings' ReplayGain MODE.
enum class ReplayGainMode { Off = 0, Track = 1, Album = 2 };

// Stored value to mode; anything else is the default, track.
ReplayGainMode ReplayGainModeFromSetting(int value);

// Gains in dB and peaks as a fraction of full scale; nullopt for what a file lacks.
struct ReplayGainValues {
    std::optional<double> trackGain;
    std::optional<double> trackPeak;
    std::optional<double> albumGain;
    std::optional<double> albumPeak;
    bool empty() const { return !trackGain && !albumGain; }
};

// "-6.20 dB", "+1.5 dB", "-6.2" (blanks and letter case as taggers write them).
std::optional<double> ParseGainText(std::string_view text);
// "0.988525".
std::optional<double> ParsePeakText(std::string_view text);
// Opus's R128 gain: a whole number of 1/256 dB to -23 LUFS, given here on the 5 dB louder
// reference of the others.
std::optional<double> ParseR128Gain(std::string_view text);

// The values a file's extras hold: its REPLAYGAIN_* fields, or else its R128 ones.
ReplayGainValues ReplayGainOf(const FileExtras& extras);

// The factor to scale the sound by. Off, or a file without gains: 1. Track uses the
// track's gain (the album's when it has none); album uses the album's (the track's when
// it has none) when `albumContext` says the track is played among its album, and the
// track's otherwise. `preampDb` is added to the gain; the factor is then lowered so that
// the chosen peak (the other when it is missing) stays within full scale.
double ReplayGainFactor(const ReplayGainValues& values, ReplayGainMode mode, bool albumContext,
                        double preampDb);

}  // namespace velmo
