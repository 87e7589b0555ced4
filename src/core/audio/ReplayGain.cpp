/*
 * Turns the text of a file's loudness tags into optional gains in dB and peaks as fractions of
 * full scale, and those into one factor to scale the sound by. ReplayGainOf parses each REPLAYGAIN
 * field and falls back to the R128 fields only for gains. ReplayGainFactor then picks a gain and
 * its matching peak by mode and album context, converts dB to a linear factor and caps it by the
 * peak.
 */
#include "core/audio/ReplayGain.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/base/Text.h"

namespace velmo {

namespace {

// Opus measures to -23 LUFS, the others to a reference about 5 dB louder.
constexpr double kR128ToReplayGainDb = 5.0;
// Beyond these a tag is damaged, not a measurement.
constexpr double kMaxGainDb = 64;
constexpr double kMaxPeak = 64;

std::string_view Blanked(std::string_view text) {
    // Strips spaces and control bytes at both ends; the cast keeps bytes above 127 from reading as
    // negative and being trimmed.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

std::optional<double> ParseNumber(std::string_view text) {
    text = Blanked(text);
    // from_chars accepts no leading '+', so it is stripped here; the fixed format also rejects
    // exponents.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The whole text must be consumed, so "1.5x" fails, and so does text that was only blanks.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> Either(const std::optional<double>& first,
                             const std::optional<double>& second) {
    return first ? first : second;
}

}  // namespace

ReplayGainMode ReplayGainModeFromSetting(int value) {
    switch (value) {
        case 0:
            return ReplayGainMode::Off;
        case 2:
            return ReplayGainMode::Album;
        default:
            return ReplayGainMode::Track;
    }
}

std::optional<double> ParseGainText(std::string_view text) {
    text = Blanked(text);
    // "-6.20 dB" loses "dB" here and keeps a trailing blank, which ParseNumber trims, giving -6.2.
    if (text.size() >= 2 && EqualsIgnoreCaseAscii(text.substr(text.size() - 2), "db"))
        text.remove_suffix(2);
    const std::optional<double> gain = ParseNumber(text);
    if (!gain || std::fabs(*gain) > kMaxGainDb)
        return std::nullopt;
    return gain;
}

std::optional<double> ParsePeakText(std::string_view text) {
    const std::optional<double> peak = ParseNumber(text);
    // Zero is rejected because the factor is later divided by the peak.
    if (!peak || *peak <= 0 || *peak > kMaxPeak)
        return std::nullopt;
    return peak;
}

std::optional<double> ParseR128Gain(std::string_view text) {
    text = Blanked(text);
    const std::optional<int> q78 = ParseInt(text);
    if (!q78 || *q78 < -32768 || *q78 > 32767)
        return std::nullopt;
    // Q7.8 example: -1536 / 256 = -6, plus 5, gives -1 dB.
    return *q78 / 256.0 + kR128ToReplayGainDb;
}

ReplayGainValues ReplayGainOf(const FileExtras& extras) {
    ReplayGainValues values;
    values.trackGain = ParseGainText(extras.trackGain);
    values.albumGain = ParseGainText(extras.albumGain);
    values.trackPeak = ParsePeakText(extras.trackPeak);
    values.albumPeak = ParsePeakText(extras.albumPeak);
    // Also used when a REPLAYGAIN gain was present but rejected as damaged.
    if (!values.trackGain)
        values.trackGain = ParseR128Gain(extras.r128TrackGain);
    if (!values.albumGain)
        values.albumGain = ParseR128Gain(extras.r128AlbumGain);
    return values;
}

double ReplayGainFactor(const ReplayGainValues& values, ReplayGainMode mode, bool albumContext,
                        double preampDb) {
    if (mode == ReplayGainMode::Off || values.empty())
        return 1.0;
    const bool album = mode == ReplayGainMode::Album && albumContext;
    // The dereference holds because empty() was false, so at least one gain exists.
    const double gain = *(album ? Either(values.albumGain, values.trackGain)
                                : Either(values.trackGain, values.albumGain));
    // True when the chosen gain came from the album; the peak then follows that source.
    const bool gainIsAlbums = album ? values.albumGain.has_value() : !values.trackGain;
    const std::optional<double> peak = gainIsAlbums ? Either(values.albumPeak, values.trackPeak)
                                                    : Either(values.trackPeak, values.albumPeak);
    // Gain +6 dB gives about 1.995; with peak 0.988 that exceeds 1, so the factor becomes 1/0.988,
    // about 1.012.
    double factor = std::pow(10.0, (gain + preampDb) / 20.0);
    // Clipping prevention: the loudest sample must stay within full scale.
    if (peak && factor * *peak > 1.0)
        factor = 1.0 / *peak;
    return factor;
}

}  // namespace velmo
