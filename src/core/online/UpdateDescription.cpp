#include "core/online/UpdateDescription.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <memory>

#include "core/base/Text.h"
#include "core/net/Base64.h"
#include "core/online/VersionNumber.h"

namespace velmo {

namespace {

struct ReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};
using XmlReader = std::unique_ptr<xmlTextReader, ReaderFree>;

struct XmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

// The description comes from the network: no network access and no entity expansion
// while reading it, and a sloppy text is read as far as it makes sense.
constexpr int kReaderOptions =
    XML_PARSE_NONET | XML_PARSE_RECOVER | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

constexpr std::size_t kSignatureBytes = 64;

std::string Attribute(xmlTextReaderPtr reader, const char* name) {
    std::unique_ptr<xmlChar, XmlCharFree> value(xmlTextReaderGetAttribute(reader, BAD_CAST name));
    return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

std::string ElementName(xmlTextReaderPtr reader) {
    const xmlChar* name = xmlTextReaderConstLocalName(reader);
    return name ? LowerAscii(reinterpret_cast<const char*>(name)) : std::string();
}

bool IsSignature(std::string_view base64) {
    return !Trim(base64).empty() && Base64Decode(base64).size() == kSignatureBytes;
}

}  // namespace

UpdateDescription ParseUpdateDescription(std::string_view xml) {
    UpdateDescription d;
    if (xml.empty() || xml.size() > static_cast<std::size_t>(INT_MAX))
        return d;
    XmlReader reader(xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                        kReaderOptions));
    if (!reader)
        return d;
    while (xmlTextReaderRead(reader.get()) == 1) {
        if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT)
            continue;
        const std::string name = ElementName(reader.get());
        if (name == "ver") {
            d.version = Attribute(reader.get(), "value");
        } else if (name == "file") {
            d.file = Attribute(reader.get(), "value");
            d.signature = Attribute(reader.get(), "sig");
        }
    }
    return d;
}

UpdateCheckResult EvaluateUpdateReply(std::string_view reply,
                                      std::optional<std::uint32_t> localVersion) {
    UpdateCheckResult result;
    result.reachable = reply.find("tarsel") != std::string_view::npos;
    if (!result.reachable)
        return result;
    const UpdateDescription d = ParseUpdateDescription(reply);
    result.fileUrl = Trim(d.file);
    result.signatureBase64 = Trim(d.signature);
    const std::optional<std::uint32_t> remote = ParseVersionValue(d.version);
    result.updateAvailable = localVersion && remote && *localVersion < *remote &&
                             !result.fileUrl.empty() && IsSignature(result.signatureBase64);
    return result;
}

}  // namespace velmo
