/*
 * Reads the "info" texts of skin.xml and checks the link targets built from them. ParseSkinInfo
 * converts the bytes to UTF-8 and pulls nodes with libxml2's text reader. It remembers the
 * lower-cased name of the latest start tag, and once inside "info" stores each text or CDATA node
 * in the field of that name. It stops at the first "info" end tag. SkinLinkTarget trims the text
 * and lets through only http, https and mailto links, using SchemeOf to find a scheme.
 */
#include "core/skin/SkinInfo.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <memory>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/config/XmlDocument.h"

namespace velmo {

namespace {

struct ReaderFree {
    void operator()(xmlTextReaderPtr r) const { xmlFreeTextReader(r); }
};

// The name is expected already lower-cased, so a tag such as "NAME" matches once LowerName has
// converted it.
std::string* FieldNamed(TSkinInfo& info, const std::string& lowerName) {
    if (lowerName == "name")
        return &info.name;
    if (lowerName == "version")
        return &info.version;
    if (lowerName == "author")
        return &info.author;
    if (lowerName == "email")
        return &info.email;
    if (lowerName == "homepage")
        return &info.homepage;
    if (lowerName == "comment")
        return &info.comment;
    return nullptr;  // "screenshot" and anything else
}

std::string LowerName(xmlTextReaderPtr reader) {
    const xmlChar* name = xmlTextReaderConstName(reader);
    return name ? LowerAscii(reinterpret_cast<const char*>(name)) : std::string();
}

}  // namespace

TSkinInfo ParseSkinInfo(std::string_view bytes) {
    TSkinInfo info;
    const std::string text = XmlTextAsUtf8(bytes);
    // xmlReaderForMemory takes an int length, so larger texts are refused rather than truncated.
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX))
        return info;
    std::unique_ptr<xmlTextReader, ReaderFree> reader(
        xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!reader)
        return info;
    bool inside = false;
    std::string element;  // the element whose text comes next
    while (xmlTextReaderRead(reader.get()) == 1) {
        switch (xmlTextReaderNodeType(reader.get())) {
            case XML_READER_TYPE_ELEMENT:
                // Every start tag replaces the name, including "info" itself. The flag `inside` is
                // never reset, because the "info" end tag returns.
                element = LowerName(reader.get());
                if (element == "info")
                    inside = true;
                break;
            case XML_READER_TYPE_END_ELEMENT:
                if (LowerName(reader.get()) == "info")
                    return info;
                // Clearing the name stops text that follows a child's end tag from being stored in
                // that child's field.
                element.clear();
                break;
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_CDATA:
                if (!inside)
                    break;
                // Each text node overwrites the field. For example, "a<!--x-->b" inside <name> is
                // read as two text nodes, and the field ends up "b".
                if (std::string* field = FieldNamed(info, element)) {
                    const xmlChar* value = xmlTextReaderConstValue(reader.get());
                    *field = value ? reinterpret_cast<const char*>(value) : "";
                }
                break;
            default:
                break;
        }
    }
    return info;
}

TSkinInfo ReadSkinInfo(const std::string& skinXmlPath) {
    const std::optional<std::string> bytes = ReadFileBytes(skinXmlPath);
    return bytes ? ParseSkinInfo(*bytes) : TSkinInfo{};
}

namespace {

// The scheme before the first ":" when the text starts with one (a letter, then letters,
// digits, "+", "-" or "."), lower-cased; "" otherwise.
std::string SchemeOf(std::string_view text) {
    const std::size_t colon = text.find(':');
    // A colon in the first position means there is no scheme.
    if (colon == std::string_view::npos || colon == 0)
        return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // The first character must be a letter; digits, "+", "-" and "." are allowed only after
        // it.
        if (!letter && !(i > 0 && other))
            return {};
        // OR-ing with 0x20 lower-cases ASCII letters only; other characters are kept as they are.
        scheme += static_cast<char>(letter ? (c | 0x20) : c);
    }
    return scheme;
}

}  // namespace

std::string SkinLinkTarget(std::string_view text, bool email) {
    // Everything up to and including the space is trimmed, so control characters at either end go
    // too.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    if (text.empty())
        return {};
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            return {};
    const std::string scheme = SchemeOf(text);
    if (scheme == "http" || scheme == "https" || scheme == "mailto")
        return std::string(text);
    // "host:port" reads like a scheme too; it is refused with the rest.
    if (!scheme.empty() || text.find(':') != std::string_view::npos)
        return {};
    return (email ? "mailto:" : "http://") + std::string(text);
}

}  // namespace velmo
