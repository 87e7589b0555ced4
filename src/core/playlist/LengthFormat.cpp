/*
 * Turns a length in days into the playlist's length text. ToMilliseconds rounds the absolute value
 * to whole milliseconds. FormatLength takes the minutes within the hour and the seconds within the
 * minute, and puts them in place of each "nn" and "ss" in the pattern. FormatEntryLength first
 * raises a known sub-second length to one second.
 */
#include "core/playlist/LengthFormat.h"

#include <cmath>
#include <cstdint>

namespace velmo {

namespace {

constexpr double kMsPerDay = 86'400'000.0;
// Past about 290 million years of milliseconds a double no longer converts; lengths that
// large (or not numbers at all) show as 0.
constexpr double kLargestMs = 9.0e15;

std::int64_t ToMilliseconds(double days) {
    // A negative length shows as its absolute value.
    const double ms = std::round(std::fabs(days) * kMsPerDay);
    if (!std::isfinite(ms) || ms > kLargestMs)
        return 0;
    return static_cast<std::int64_t>(ms);
}

void AppendTwoDigits(std::string& out, std::int64_t value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string FormatLength(double days, std::string_view format) {
    const std::int64_t ms = ToMilliseconds(days);
    // Example: 0.001 days is 86 400 ms, so minutes = 1 and seconds = 26, and "nn:ss" gives
    // "01:26".
    const std::int64_t minutes = ms / 60'000 % 60;
    const std::int64_t seconds = ms / 1000 % 60;
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const std::string_view rest = format.substr(i);
        // The pattern is scanned left to right, so "nnn" gives the minutes followed by a literal
        // "n".
        if (rest.starts_with("nn")) {
            AppendTwoDigits(out, minutes);
            ++i;
        } else if (rest.starts_with("ss")) {
            AppendTwoDigits(out, seconds);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string FormatEntryLength(double days, std::string_view format) {
    constexpr double kSecondInDays = 1000 / kMsPerDay;
    // Only a positive, finite length under 1000 ms is raised, so 0 still reads "00:00".
    if (std::isfinite(days) && days > 0 && ToMilliseconds(days) < 1000)
        days = kSecondInDays;
    return FormatLength(days, format);
}

}  // namespace velmo
