/*
 * Parses dotted versions of one to four decimal parts, each at most 65535, formats them as four
 * parts, and computes the older joined number. Every numeric check goes through DigitsValue, which
 * accepts only non-empty all-digit text that fits in 32 bits.
 */
#include "core/online/VersionNumber.h"

#include <limits>
#include <vector>

#include "core/base/Text.h"

namespace velmo {

namespace {

constexpr std::size_t kVersionParts = 4;
constexpr std::uint32_t kLargestPart = 65535;

bool AllDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Decimal digits as a 32-bit number, or nothing when they do not fit.
std::optional<std::uint32_t> DigitsValue(std::string_view digits) {
    if (!AllDigits(digits))
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        // The check after each digit keeps the 64-bit value from overflowing: at most 4294967295
        // before multiplying, and ten times that plus 9 still fits.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::string VersionParts::Text() const {
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
           std::to_string(parts[2]) + "." + std::to_string(parts[3]);
}

std::optional<VersionParts> ParseVersionParts(std::string_view dotted) {
    const std::vector<std::string> written = Split(dotted, '.');
    // More than four parts, such as "1.2.3.4.5", are refused.
    if (written.empty() || written.size() > kVersionParts)
        return std::nullopt;
    VersionParts version;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const std::optional<std::uint32_t> value = DigitsValue(written[i]);
        if (!value || *value > kLargestPart)
            return std::nullopt;
        // Only the written parts are set; "1.2" sets parts 0 and 1, and the rest keep
        // VersionParts' defaults.
        version.parts[i] = static_cast<std::uint16_t>(*value);
    }
    return version;
}

std::optional<std::uint32_t> VersionNumber(std::string_view dotted) {
    const std::vector<std::string> written = Split(dotted, '.');
    if (!ParseVersionParts(dotted))
        return std::nullopt;
    std::string joined;
    for (const std::string& part : written)
        joined += std::to_string(*DigitsValue(part));
    for (std::size_t i = written.size(); i < kVersionParts; ++i)
        joined += '0';
    // The joined digits can exceed 32 bits, for example four parts of 65535 make 20 digits, and
    // the result is then nothing.
    return DigitsValue(joined);
}

std::optional<std::uint32_t> ParseVersionValue(std::string_view text) {
    // Surrounding whitespace is trimmed, then only digits are accepted.
    return DigitsValue(Trim(text));
}

}  // namespace velmo
