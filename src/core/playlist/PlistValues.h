#pragma once
// How the playlist file spells its values: the length in days and the network flag.
// (Text that XML can carry: core/config/XmlText.h.)

#include <optional>
#include <string>
#include <string_view>

#include "core/config/XmlText.h"

namespace velmo {

// The shortest decimal text that reads back as exactly `days` ("0", "0.0023148...",
// "1.1574074074074073e-05").
std::string FormatLtime(double days);
// Decimal floating-point text, blanks around it allowed, "e"/"E" exponents included (old
// files carry "1.15740740740741E-5"). Not a number, or not finite: nullopt.
std::optional<double> ParseLtime(std::string_view text);

// The network flag: an integer text (0 false, anything else true) or the words True and
// False in any letter case; anything else is nullopt.
std::optional<bool> ParseUrlFlag(std::string_view text);

}  // namespace velmo
