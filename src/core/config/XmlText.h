#pragma once
// Text that an XML 1.0 file can carry. Settings and playlists take their text from file
// names and tags, which may hold anything; written raw, a stray byte would end the file
// early or make it unreadable.

#include <string>
#include <string_view>

namespace velmo {

// `text` with malformed UTF-8, control characters other than tab, line feed and carriage
// return, U+FFFE and U+FFFF replaced by U+FFFD.
std::string XmlSafeText(std::string_view text);
// True when XmlSafeText would return `text` unchanged.
bool IsXmlSafe(std::string_view text);

}  // namespace velmo
