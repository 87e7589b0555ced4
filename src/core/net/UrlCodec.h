#pragma once
// The URL text rules the player and its web server have always shared: splitting a
// request address into host and path, the form encoding of report fields (letters and
// digits kept, every other byte escaped) and the decoder used on song-link payloads.

#include <string>
#include <string_view>

namespace velmo {

struct UrlParts {
    std::string host;
    std::string path;  // without its leading "/"
};

// Drops a leading "http://" (any letter case), then cuts at the first "/": "HTTP://h/p/q.asp"
// gives host "h" and path "p/q.asp". Without a "/" after the scheme the host is empty and
// the whole rest is the path.
UrlParts SplitUrl(std::string_view url);

// Every byte other than an ASCII letter or digit becomes "%" and two upper-case hex
// digits (so a blank is "%20", "-" is "%2D", "_" is "%5F").
std::string UrlEncode(std::string_view text);

// Percent escapes and "+" as a blank; decoding ends at the first "&". An escape reads the
// next two characters as hex (leading blanks skipped, digits up to the first other
// character) and always moves past both of them: "%4" at the end gives the byte 4.
std::string UrlDecode(std::string_view text);

// Escapes the bytes an HTTP client refuses to put into a request line (blanks, control
// bytes and bytes from 0x7F up) as "%XX"; everything else, "%" included, is kept, so an
// address that is already well-formed passes through unchanged.
std::string EscapeUnsafeUrlBytes(std::string_view url);

}  // namespace velmo
