#include "core/playlist/PlistValues.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/base/Text.h"

namespace velmo {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsXmlChar(std::uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Decodes the UTF-8 sequence at s[i]; returns its length, or 0 when it is malformed
// (overlong, surrogate, beyond U+10FFFF or cut short).
std::size_t DecodeUtf8(std::string_view s, std::size_t i, std::uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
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
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool IsPlainAscii(std::string_view text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

std::string FormatLtime(double days) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, days);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::optional<double> ParseLtime(std::string_view text) {
    std::string_view s = text;
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    // from_chars takes no "+", which other writers may put before a number.
    if (!s.empty() && s[0] == '+' && s.size() > 1 && s[1] != '-')
        s.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> ParseUrlFlag(std::string_view text) {
    if (std::optional<int> n = ParseInt(text))
        return *n != 0;
    if (EqualsIgnoreCaseAscii(text, "true"))
        return true;
    if (EqualsIgnoreCaseAscii(text, "false"))
        return false;
    return std::nullopt;
}

bool IsXmlSafe(std::string_view text) {
    if (IsPlainAscii(text))
        return true;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t len = DecodeUtf8(text, i, cp);
        if (len == 0 || !IsXmlChar(cp))
            return false;
        i += len;
    }
    return true;
}

std::string XmlSafeText(std::string_view text) {
    if (IsPlainAscii(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) {
            out.append(kReplacement);
            ++i;
            continue;
        }
        if (IsXmlChar(cp))
            out.append(text.substr(i, len));
        else
            out.append(kReplacement);
        i += len;
    }
    return out;
}

}  // namespace velmo
