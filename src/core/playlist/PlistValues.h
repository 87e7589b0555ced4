#pragma once
// How the playlist file spells its values: the length in days, the network flag and
// text that XML can carry.

#include <optional>
#include <string>
#include <string_view>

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

// `text` with what an XML 1.0 file cannot hold (malformed UTF-8, control characters other
// than tab, line feed and carriage return, U+FFFE, U+FFFF) replaced by U+FFFD. Written
// raw, such bytes would end the file early or make it unreadable.
std::string XmlSafeText(std::string_view text);
// True when XmlSafeText would return `text` unchanged.
bool IsXmlSafe(std::string_view text);

}  // namespace velmo
