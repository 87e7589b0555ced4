/*
 * Implements the text helpers over plain byte strings. UTF-8 is checked by decoding one sequence
 * at a time with DecodeUtf8. GB18030 conversion in either direction goes through one iconv wrapper
 * that does not fail but replaces bytes it cannot convert. ExternalToUtf8 combines the two: input
 * that passes IsValidUtf8 is kept and everything else is converted. The remaining helpers work
 * byte by byte on ASCII, so multi-byte characters pass through them untouched.
 */
#include "core/base/Text.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

namespace velmo {

namespace {

// Converts with iconv; bytes it cannot take are replaced by `replacement` and skipped.
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement) {
    std::string out;
    // When iconv_open fails, for example on an encoding pair the platform lacks, the input is
    // returned unchanged rather than as empty text.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(in);
    // This is only a size guess for the output; the string still grows if the conversion needs
    // more room.
    out.reserve(in.size() * 3 / 2 + 8);
    // iconv takes a non-const input pointer; src and srcLeft advance as bytes are consumed.
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[4096];
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Whatever was converted before iconv stopped is kept, including the part written before
        // an error.
        out.append(buf, dst - buf);
        if (rc == static_cast<std::size_t>(-1)) {
            // E2BIG only means the 4096-byte buffer is full. Its contents were appended above, so
            // the loop goes on with an empty buffer.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (truncated sequence at the end): skip one byte.
            out.append(replacement);
            ++src;
            --srcLeft;
            // Resets the conversion state after the skipped byte so the next sequence starts from
            // the initial state.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // A null input asks iconv to write any closing shift sequence the target encoding needs before
    // the descriptor is closed.
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, dst - buf);
    iconv_close(cd);
    return out;
}

bool IsBlank(char c) {
    // The byte is compared as unsigned so UTF-8 lead and continuation bytes (0x80 and up) are not
    // blank. As a signed char they would be negative and count as blank.
    return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

// Precondition: i < s.size(). The lead byte's high bits give the length and its low bits start the
// code point; each continuation byte adds six bits. Example: bytes C3 A9 give 0x03, then (0x03 <<
// 6) | 0x29 = 0xE9, with length 2.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, std::uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The smallest code point each length may encode. C0 80 decodes to 0, which is below kMin[2] =
    // 0x80, so this overlong form is rejected.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool IsValidUtf8(std::string_view s) {
    // Empty input is valid; the first malformed sequence ends the walk.
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = DecodeUtf8(s, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string Gb18030ToUtf8(std::string_view s) {
    return Convert("UTF-8", "GB18030", s, "\xEF\xBF\xBD");
}

std::string Utf8ToGb18030(std::string_view s) {
    return Convert("GB18030", "UTF-8", s, "?");
}

std::string ExternalToUtf8(std::string_view s) {
    // The mark is dropped before the check so it neither appears in the result nor makes the text
    // look like GB18030.
    if (StartsWith(s, "\xEF\xBB\xBF"))
        s.remove_prefix(3);
    if (IsValidUtf8(s))
        return std::string(s);
    return Gb18030ToUtf8(s);
}

std::string TrimLeft(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    // Limiting the back scan to b keeps an all-blank string from being scanned twice; it ends
    // empty.
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

std::string CutUtf8(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes)
        return std::string(s);
    // Example: "a" followed by the bytes C3 A9, with maxBytes 2. s[2] is a continuation byte, so
    // cut steps back to 1 and only "a" is kept. A cut that already sits on a lead or ASCII byte is
    // not moved.
    std::size_t cut = maxBytes;
    // Step back over continuation bytes so the cut lands on a character boundary.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(s.substr(0, cut));
}

std::string LowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string UpperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    // Lengths are compared first so unequal strings are rejected without building lowercase
    // copies.
    return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

std::optional<int> ParseInt(std::string_view s) {
    std::size_t i = 0;
    // Only spaces and tabs are skipped in front; trailing text of any kind makes the parse fail.
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    s.remove_prefix(i);
    bool negative = false;
    // from_chars does not accept a leading '+', so the sign is taken off here and applied after
    // parsing.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    // The value is parsed as long long so numbers just outside int, such as 2147483648, are parsed
    // and then rejected by the range check below.
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

int StrToIntDef(std::string_view s, int def) {
    return ParseInt(s).value_or(def);
}

// Example: "a,,b" on ',' gives "a", "", "b". Empty input gives one empty field, and a trailing
// separator gives a trailing empty field.
std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, p - start));
        start = p + 1;
    }
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> PercentDecodeStrict(std::string_view s, bool plusIsSpace) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else if (c == '%') {
            // An escape needs two more bytes, so "%4" at the end fails.
            if (i + 2 >= s.size())
                return std::nullopt;
            const int hi = HexDigitValue(s[i + 1]);
            const int lo = HexDigitValue(s[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // hi * 16 + lo gives 0..255 and is stored as a byte whatever its value, so the result
            // need not be UTF-8.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    // The check runs after decoding so that both "%00" and a raw NUL byte in the input are
    // refused.
    if (out.find('\0') != std::string::npos)
        return std::nullopt;
    return out;
}

}  // namespace velmo
