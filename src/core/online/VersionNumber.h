#pragma once
// Version numbers as the update description compares them: the four parts of a version
// written one after another as one decimal number ("3.3.1.203" is 331203), compared as
// unsigned 32-bit integers.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmo {

// The number of a dotted version of up to four parts (missing ones count as 0), each 0 to
// 65535. Nothing when the text is no such version or the number does not fit 32 bits:
// a version that cannot be read offers no update.
std::optional<std::uint32_t> VersionNumber(std::string_view dotted);

// The `ver` value of the update description: decimal digits, blanks around them allowed.
// Nothing for an empty, signed, non-numeric or too large value.
std::optional<std::uint32_t> ParseVersionValue(std::string_view text);

}  // namespace velmo
