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
                element = LowerName(reader.get());
                if (element == "info")
                    inside = true;
                break;
            case XML_READER_TYPE_END_ELEMENT:
                if (LowerName(reader.get()) == "info")
                    return info;
                element.clear();
                break;
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_CDATA:
                if (!inside)
                    break;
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

}  // namespace velmo
