#pragma once
// File names on Linux are bytes, not text: a name may hold Latin-1 or GBK bytes that are
// not UTF-8, or control bytes, and the file still plays. XML cannot carry such bytes, so
// the playlist file keeps them exact in an escaped form beside a readable one:
//
//   Path="/music/café.mp3" RawPath="/music/caf%E9.mp3"
//
// RawPath holds the name's bytes with '%', every byte that is not part of well-formed
// UTF-8, and every character XML cannot hold (control characters, U+FFFE, U+FFFF)
// written as "%" and two upper-case hex digits. It is written only for names that need
// it, so files with ordinary names look as they always have.

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// True when the name's bytes survive as an XML attribute value as they are.
bool PathFitsXml(std::string_view path);

std::string EscapePathBytes(std::string_view path);
// The bytes back; nullopt when `escaped` holds a "%" without two hex digits after it.
std::optional<std::string> UnescapePathBytes(std::string_view escaped);

// The name as text to show: well-formed UTF-8 as it is; otherwise the whole name read as
// GB18030 when it is that, else every stray byte read as Windows-1252. Control
// characters show as their pictures (U+2401 ...), so the result is always UTF-8 that XML
// can hold.
std::string DisplayPath(std::string_view path);

}  // namespace velmo
