#include "core/online/RandomMusicReply.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <memory>
#include <optional>

#include "core/base/Text.h"

namespace velmo {

namespace {

struct ReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};
using XmlReader = std::unique_ptr<xmlTextReader, ReaderFree>;

struct XmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

// Server text is never trusted with the network or with entity expansion; a sloppy page
// is read as far as it makes sense.
constexpr int kReaderOptions =
    XML_PARSE_NONET | XML_PARSE_RECOVER | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

constexpr const char* kSongElement = "rlist";
constexpr const char* kSongAttribute = "url";
constexpr const char* kAddLetters = "AL";

bool IsSongElement(xmlTextReaderPtr reader) {
    if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT)
        return false;  // end tags, text, comments
    const xmlChar* name = xmlTextReaderConstLocalName(reader);
    return name && LowerAscii(reinterpret_cast<const char*>(name)) == kSongElement;
}

std::optional<std::string> SongUrl(xmlTextReaderPtr reader) {
    std::unique_ptr<xmlChar, XmlCharFree> value(
        xmlTextReaderGetAttribute(reader, BAD_CAST kSongAttribute));
    if (!value || !*value)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(value.get()));
}

}  // namespace

std::vector<std::string> RandomMusicLinks(std::string_view replyXml) {
    std::vector<std::string> links;
    if (replyXml.empty() || replyXml.size() > static_cast<std::size_t>(INT_MAX))
        return links;
    XmlReader reader(xmlReaderForMemory(replyXml.data(), static_cast<int>(replyXml.size()), nullptr,
                                        nullptr, kReaderOptions));
    if (!reader)
        return links;
    while (xmlTextReaderRead(reader.get()) == 1) {
        if (!IsSongElement(reader.get()))
            continue;
        if (std::optional<std::string> url = SongUrl(reader.get()))
            links.push_back(*url + kAddLetters);
    }
    return links;
}

}  // namespace velmo
