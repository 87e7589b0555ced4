/*
 * Makes any byte string storable as XML 1.0 character data. XmlSafeText decodes it with DecodeUtf8
 * and puts U+FFFD in place of each undecodable byte and each code point outside the XML Char
 * range. IsXmlSafe runs the same scan and answers false at the first such case. Both return early
 * for printable ASCII, which never changes.
 */
#include "core/config/XmlText.h"

#include <cstdint>

#include "core/base/Text.h"

namespace velmo {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsXmlChar(std::uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

bool IsPlainAscii(std::string_view text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Tab, line feed and carriage return also fall below 0x20; they are legal, so they only
        // send the text down the slow path and are kept there.
        if (b < 0x20 || b >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

std::string XmlSafeText(std::string_view text) {
    if (IsPlainAscii(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t len = DecodeUtf8(text, i, cp);
        // When DecodeUtf8 reports no sequence, only the one byte is replaced and decoding resumes
        // at the next byte, so the rest of the text survives.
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

}  // namespace velmo
