/*
 * Splits, encodes and decodes URLs and form values byte by byte. UrlEncode escapes every byte
 * except ASCII letters and digits, while EscapeUnsafeUrlBytes escapes only control, blank and
 * non-ASCII bytes. Both write AppendEscaped's uppercase %XX form, and UrlDecode undoes form
 * encoding leniently.
 */
#include "core/net/UrlCodec.h"

#include "core/base/Text.h"

namespace velmo {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void AppendEscaped(std::string& out, unsigned char byte) {
    out += '%';
    // Example: byte 0xE4 gives '%', then kHexDigits[14] 'E' and kHexDigits[4] '4', so "%E4".
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// The value of an escape's two characters: blanks before the first digit are skipped and
// the number ends at the first character that is not a hex digit. No digit at all is 0.
unsigned char EscapeValue(std::string_view two) {
    std::size_t i = 0;
    while (i < two.size() && two[i] == ' ')
        ++i;
    unsigned value = 0;
    for (; i < two.size(); ++i) {
        const int digit = HexDigitValue(two[i]);
        if (digit < 0)
            break;
        // UrlDecode passes at most two characters, so value stays below 256 and the cast keeps it.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<unsigned char>(value);
}

}  // namespace

UrlParts SplitUrl(std::string_view url) {
    constexpr std::string_view kScheme = "http://";
    if (url.size() >= kScheme.size() &&
        EqualsIgnoreCaseAscii(url.substr(0, kScheme.size()), kScheme))
        url.remove_prefix(kScheme.size());
    const std::size_t slash = url.find('/');
    if (slash == std::string_view::npos)
        return {std::string(), std::string(url)};
    return {std::string(url.substr(0, slash)), std::string(url.substr(slash + 1))};
}

std::string UrlEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsAsciiAlnum(byte))
            out += c;
        else
            AppendEscaped(out, byte);
    }
    return out;
}

std::string UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Decoding stops at the first '&', so only one form value is read.
        if (c == '&')
            break;
        if (c == '%') {
            // substr clamps at the end, so a trailing "%4" decodes to byte 4 and a lone "%" to a
            // NUL byte.
            const std::string_view two = text.substr(i + 1, 2);
            out += static_cast<char>(EscapeValue(two));
            i += 1 + two.size();
            continue;
        }
        out += c == '+' ? ' ' : c;
        ++i;
    }
    return out;
}

std::string EscapeUnsafeUrlBytes(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // '%' and reserved characters pass through, so existing escapes are not escaped twice.
        if (byte <= 0x20 || byte >= 0x7F)
            AppendEscaped(out, byte);
        else
            out += c;
    }
    return out;
}

}  // namespace velmo
