#include "core/playlist/PathBytes.h"

#include <cstdint>

#include "core/base/Text.h"
#include "core/config/XmlText.h"

namespace velmo {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kHex[] = "0123456789ABCDEF";

// Windows-1252 for 0x80..0x9F (Latin-1 has only invisible controls there); 0 where the
// code page has no character.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsControl(std::uint32_t cp) {
    return cp < 0x20 || cp == 0x7F;
}

// Characters XML 1.0 cannot hold at all, or not as themselves in an attribute.
bool NeedsEscape(std::uint32_t cp) {
    return IsControl(cp) || cp == '%' || cp == 0xFFFE || cp == 0xFFFF;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void AppendEscapedByte(std::string& out, unsigned char b) {
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

// Well-formed UTF-8 (the caller made sure) with control characters as their pictures
// and the two non-characters XML refuses as U+FFFD.
std::string ShowControls(std::string_view text) {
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
        if (IsControl(cp))
            AppendUtf8(out, cp == 0x7F ? 0x2421 : 0x2400 + cp);
        else if (cp == 0xFFFE || cp == 0xFFFF)
            out.append(kReplacement);
        else
            out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

// Well-formed UTF-8 runs kept, every other byte read as Windows-1252.
std::string StrayBytesAsCp1252(std::string_view path) {
    std::string out;
    for (std::size_t i = 0; i < path.size();) {
        std::uint32_t cp = 0;
        const std::size_t len = DecodeUtf8(path, i, cp);
        if (len > 0) {
            out.append(path.substr(i, len));
            i += len;
            continue;
        }
        const auto b = static_cast<unsigned char>(path[i++]);
        const std::uint32_t mapped = b >= 0xA0 ? b : kCp1252High[b - 0x80];
        if (mapped == 0)
            out.append(kReplacement);
        else
            AppendUtf8(out, mapped);
    }
    return out;
}

}  // namespace

bool PathFitsXml(std::string_view path) {
    return IsXmlSafe(path);
}

std::string EscapePathBytes(std::string_view path) {
    std::string out;
    out.reserve(path.size() + 8);
    for (std::size_t i = 0; i < path.size();) {
        std::uint32_t cp = 0;
        const std::size_t len = DecodeUtf8(path, i, cp);
        if (len == 0 || NeedsEscape(cp)) {
            const std::size_t n = len == 0 ? 1 : len;
            for (std::size_t k = 0; k < n; ++k)
                AppendEscapedByte(out, static_cast<unsigned char>(path[i + k]));
            i += n;
            continue;
        }
        out.append(path.substr(i, len));
        i += len;
    }
    return out;
}

std::optional<std::string> UnescapePathBytes(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            out += escaped[i];
            continue;
        }
        if (i + 2 >= escaped.size())
            return std::nullopt;
        const int hi = HexValue(escaped[i + 1]), lo = HexValue(escaped[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::string DisplayPath(std::string_view path) {
    if (IsValidUtf8(path))
        return ShowControls(path);
    // GBK names are common on Chinese systems; a name that reads whole as GB18030 is
    // most likely one. Anything else (Latin-1 names) byte by byte.
    const std::string gb = Gb18030ToUtf8(path);
    if (gb.find(kReplacement) == std::string::npos)
        return ShowControls(gb);
    return ShowControls(StrayBytesAsCp1252(path));
}

}  // namespace velmo
