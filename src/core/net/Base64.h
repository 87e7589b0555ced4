#pragma once
// Standard Base64 (RFC 4648 alphabet with "+" and "/"), the encoding of song-link
// payloads.

#include <string>
#include <string_view>

namespace velmo {

// Decodes leniently, as links arrive from web pages and command lines: characters outside
// the alphabet (line breaks, blanks) are skipped, decoding ends at the first "=", and
// missing padding is accepted. A lone trailing character (six bits, less than a byte) is
// dropped. Never fails; garbage gives whatever bytes it spells.
std::string Base64Decode(std::string_view text);

// Encodes with "=" padding.
std::string Base64Encode(std::string_view bytes);

}  // namespace velmo
