#pragma once
// Version numbers as the update description compares them. A release's version has four
// parts (major, minor, release, build), compared part by part: 1.0.1.0 is newer than
// 1.0.0.10. Descriptions written for older players also carry the parts written one after
// another as one decimal number ("3.3.1.203" is 331203), which orders some versions
// wrongly (1.0.1.0 gives 1010, 1.0.0.10 gives 10010); that number is read only where a
// description gives no parts.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

struct VersionParts {
    std::array<std::uint16_t, 4> parts{};

    friend auto operator<=>(const VersionParts&, const VersionParts&) = default;
    // "major.minor.release.build", all four written.
    std::string Text() const;
};

// A dotted version of one to four parts (missing ones count as 0), each 0 to 65535 in
// decimal digits. Nothing for any other text.
std::optional<VersionParts> ParseVersionParts(std::string_view dotted);

// The joined number of a dotted version (as ParseVersionParts reads it). Nothing when the
// text is no such version or the number does not fit 32 bits: a version that cannot be
// read offers no update.
std::optional<std::uint32_t> VersionNumber(std::string_view dotted);

// The `ver` value of the update description: decimal digits, blanks around them allowed.
// Nothing for an empty, signed, non-numeric or too large value.
std::optional<std::uint32_t> ParseVersionValue(std::string_view text);

}  // namespace velmo
