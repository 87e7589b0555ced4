/*
 * Converts playlist lengths between days as doubles and their file text, and reads the Url flag.
 * Parsing accepts only one whole finite number.
 */
#include "core/playlist/PlistValues.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/base/Text.h"

namespace velmo {

std::string FormatLtime(double days) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, days);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::optional<double> ParseLtime(std::string_view text) {
    std::string_view s = text;
    // Bytes 0 to 32, control characters and space, are trimmed from both ends.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    // from_chars takes no "+", which other writers may put before a number.
    if (!s.empty() && s[0] == '+' && s.size() > 1 && s[1] != '-')
        s.remove_prefix(1);
    // Only a single "+" is dropped, and never before "-": "+-1" and a lone "+" keep it and fail
    // below.
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole trimmed text must be consumed, so "1.5x" fails; "inf" and "nan" parse but are
    // refused by isfinite.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> ParseUrlFlag(std::string_view text) {
    // An integer is tried first, so "2" is true; only then are the words tried.
    if (std::optional<int> n = ParseInt(text))
        return *n != 0;
    if (EqualsIgnoreCaseAscii(text, "true"))
        return true;
    if (EqualsIgnoreCaseAscii(text, "false"))
        return false;
    return std::nullopt;
}

}  // namespace velmo
