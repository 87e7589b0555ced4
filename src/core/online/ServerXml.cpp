/*
 * Wraps a libxml2 text reader over an in-memory XML string and frees it through unique_ptr
 * deleters. A reader is made only for non-empty text whose length fits libxml2's int. Without a
 * reader, every method returns false or empty.
 */
#include "core/online/ServerXml.h"

#include <libxml/xmlreader.h>

#include <climits>

#include "core/base/Text.h"

namespace velmo {

namespace {

// These flags forbid network access, recover from malformed markup, and suppress error and warning
// output.
constexpr int kReaderOptions =
    XML_PARSE_NONET | XML_PARSE_RECOVER | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct XmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

}  // namespace

void ServerXmlReader::ReaderFree::operator()(_xmlTextReader* reader) const {
    xmlFreeTextReader(reader);
}

ServerXmlReader::ServerXmlReader(std::string_view xml) {
    if (xml.empty() || xml.size() > static_cast<std::size_t>(INT_MAX))
        return;
    reader_.reset(xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                     kReaderOptions));
}

ServerXmlReader::~ServerXmlReader() = default;

bool ServerXmlReader::NextElement() {
    if (!reader_)
        return false;
    // xmlTextReaderRead returns 1 for a node, 0 at the end and -1 on an error; both 0 and -1 end
    // the walk.
    while (xmlTextReaderRead(reader_.get()) == 1) {
        if (xmlTextReaderNodeType(reader_.get()) == XML_READER_TYPE_ELEMENT)
            return true;
    }
    return false;
}

std::string ServerXmlReader::Name() const {
    const xmlChar* name = reader_ ? xmlTextReaderConstLocalName(reader_.get()) : nullptr;
    return name ? LowerAscii(reinterpret_cast<const char*>(name)) : std::string();
}

std::string ServerXmlReader::Attribute(const char* name) const {
    if (!reader_)
        return {};
    std::unique_ptr<xmlChar, XmlCharFree> value(
        xmlTextReaderGetAttribute(reader_.get(), BAD_CAST name));
    return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

}  // namespace velmo
