#pragma once
// Text helpers. Inside the program every string is UTF-8 bytes; these helpers validate,
// convert at the edges (GB18030 for old files and the product server), trim and cut.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Decodes the UTF-8 sequence at s[i] into `cp`; returns its length, or 0 when it is
// malformed (overlong, surrogate, beyond U+10FFFF or cut short).
std::size_t DecodeUtf8(std::string_view s, std::size_t i, std::uint32_t& cp);

// True when `s` is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view s);

// GB18030 bytes to UTF-8. Undecodable bytes become U+FFFD, so nothing fails.
std::string Gb18030ToUtf8(std::string_view s);
// UTF-8 to GB18030 (every Unicode character has a GB18030 form). Invalid UTF-8 bytes
// become "?".
std::string Utf8ToGb18030(std::string_view s);

// Text from outside (lyric files, old tags, server replies, links): a UTF-8 byte-order
// mark is dropped; valid UTF-8 is kept, anything else is read as GB18030.
std::string ExternalToUtf8(std::string_view s);

// Trimming as the player has always done it: every byte with a code of 32 or less
// (blanks and control characters) is removed from the ends.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// The longest prefix of `s` of at most `maxBytes` bytes that does not split a UTF-8
// character.
std::string CutUtf8(std::string_view s, std::size_t maxBytes);

// ASCII-only case helpers (multi-byte characters are left alone).
std::string LowerAscii(std::string_view s);
std::string UpperAscii(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b);

// Decimal integer with an optional sign and leading blanks; nullopt when the text is not
// a number or does not fit in 32 bits.
std::optional<int> ParseInt(std::string_view s);
int StrToIntDef(std::string_view s, int def);

// Splits on a single-byte separator; empty fields are kept.
std::vector<std::string> Split(std::string_view s, char sep);

// The value of a hexadecimal digit, either case; -1 for any other byte.
int HexDigitValue(char c);

// "%XX" escapes decoded byte for byte, for text from outside that must be exact: nullopt
// for a broken escape or an escaped or plain NUL byte. `plusIsSpace` for form bodies and
// query strings; paths keep their '+'.
std::optional<std::string> PercentDecodeStrict(std::string_view s, bool plusIsSpace);

}  // namespace velmo
