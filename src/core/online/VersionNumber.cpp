#include "core/online/VersionNumber.h"

#include <limits>
#include <string>

#include "core/base/Text.h"

namespace velmo {

namespace {

constexpr int kVersionParts = 4;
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
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::uint32_t> VersionNumber(std::string_view dotted) {
    const std::vector<std::string> parts = Split(dotted, '.');
    if (parts.empty() || parts.size() > kVersionParts)
        return std::nullopt;
    std::string written;
    for (const std::string& part : parts) {
        const std::optional<std::uint32_t> value = DigitsValue(part);
        if (!value || *value > kLargestPart)
            return std::nullopt;
        written += std::to_string(*value);
    }
    for (std::size_t i = parts.size(); i < kVersionParts; ++i)
        written += '0';
    return DigitsValue(written);
}

std::optional<std::uint32_t> ParseVersionValue(std::string_view text) {
    return DigitsValue(Trim(text));
}

}  // namespace velmo
