#pragma once
// Text from the 8-bit tag fields (ID3v1, ID3v2 frames marked Latin-1, RIFF INFO). They
// are Latin-1 in theory; Windows-era players wrote them in the system code page, which
// for our users was GBK, and some taggers write UTF-8. This decides which one a field is.

#include <string>
#include <string_view>

namespace velmo {

// UTF-8 text of a legacy tag field: cut at the first NUL and trimmed; kept when it is
// ASCII or valid UTF-8; read as GB18030 when it is valid GB18030 and does not look like
// Latin-1 text; read as Latin-1 (Windows-1252 in 0x80..0x9F) otherwise.
std::string DecodeLegacyTagText(std::string_view bytes);

// The same for the decoder module, which reads the tags and may not be thrown at: false,
// with `utf8` untouched, when it could not (out of memory).
bool DecodeLegacyTagTextInto(std::string_view bytes, std::string& utf8) noexcept;

// Whether the non-ASCII bytes of `bytes` look like accented letters of a Western
// language rather than double-byte Chinese characters.
bool LooksLikeLatin1(std::string_view bytes);

// Whether `bytes` are well-formed GB18030 that stands for real characters (no
// private-use code points).
bool IsPlausibleGb18030(std::string_view bytes);

}  // namespace velmo
