#include "core/audio/EqualizerPresets.h"

#include <libxml/xmlreader.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/base/Trace.h"
#include "core/config/XmlDocument.h"

namespace velmo {

namespace {

struct ReaderFree {
    void operator()(xmlTextReaderPtr r) const { xmlFreeTextReader(r); }
};

// The text as UTF-8, its declaration dropped and the rest wrapped in one root element, so
// that a file with several top-level elements still reads to its end.
std::string WrappedDocument(const std::string& text) {
    std::string body = XmlTextAsUtf8(text);
    if (StartsWith(body, "<?xml")) {
        const std::size_t end = body.find("?>");
        body.erase(0, end == std::string::npos ? body.size() : end + 2);
    }
    return "<velmo-effects>" + body + "</velmo-effects>";
}

std::optional<std::string> AttributeOf(xmlTextReaderPtr reader, const char* name) {
    // An end tag carries no attributes, even though the reader still knows its element's.
    if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_END_ELEMENT)
        return std::nullopt;
    xmlChar* v = xmlTextReaderGetAttribute(reader, BAD_CAST name);
    if (!v)
        return std::nullopt;
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

std::optional<int> IntAttribute(xmlTextReaderPtr reader, const char* name) {
    const std::optional<std::string> text = AttributeOf(reader, name);
    return text ? ParseInt(*text) : std::nullopt;
}

// Visits every "eq" tag (start, empty or end tag) in document order until `visit` says
// stop, the text ends or kMaxEqualizerPresets tags were visited.
void ForEachEqTag(const std::string& text, const std::function<bool(xmlTextReaderPtr)>& visit) {
    const std::string doc = WrappedDocument(text);
    std::unique_ptr<xmlTextReader, ReaderFree> reader(
        xmlReaderForMemory(doc.data(), static_cast<int>(doc.size()), nullptr, "UTF-8",
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!reader)
        return;
    std::size_t visited = 0;
    while (xmlTextReaderRead(reader.get()) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        if (type != XML_READER_TYPE_ELEMENT && type != XML_READER_TYPE_END_ELEMENT)
            continue;
        const xmlChar* name = xmlTextReaderConstName(reader.get());
        if (!name || LowerAscii(reinterpret_cast<const char*>(name)) != "eq")
            continue;
        if (visited++ == kMaxEqualizerPresets) {
            Trace("equalizer", "more than " + std::to_string(kMaxEqualizerPresets) +
                                   " presets; the rest are left out");
            return;
        }
        if (!visit(reader.get()))
            return;
    }
}

}  // namespace

std::vector<EqPreset> ParseEqualizerMenu(const std::string& text) {
    std::vector<EqPreset> presets;
    ForEachEqTag(text, [&](xmlTextReaderPtr reader) {
        const std::optional<int> id = IntAttribute(reader, "id");
        if (!id)
            return false;
        presets.push_back({*id, AttributeOf(reader, "name").value_or("")});
        return true;
    });
    return presets;
}

std::vector<EqGains> ParseEqualizerGains(const std::string& text, int id) {
    std::vector<EqGains> found;
    ForEachEqTag(text, [&](xmlTextReaderPtr reader) {
        const std::optional<int> presetId = IntAttribute(reader, "id");
        if (!presetId)
            return false;
        if (*presetId != id)
            return true;
        EqGains gains{};
        for (int k = 0; k < 10; ++k) {
            const std::optional<int> gain =
                IntAttribute(reader, ("q" + std::to_string(k + 1)).c_str());
            if (!gain)
                return false;
            gains[static_cast<std::size_t>(k)] = *gain;
        }
        found.push_back(gains);
        return true;
    });
    return found;
}

namespace {

// The head of the file, or nothing when it cannot be read (a missing file is normal).
std::optional<std::string> ReadEffectFile(const std::string& path) {
    FileRead file = ReadFile(path, kMaxEffectFileBytes);
    if (file.status == FileReadStatus::Unreadable)
        Trace("equalizer", file.error);
    if (!file)
        return std::nullopt;
    return std::move(file.bytes);
}

}  // namespace

std::vector<EqPreset> ReadEqualizerMenu(const std::string& path) {
    const std::optional<std::string> text = ReadEffectFile(path);
    return text ? ParseEqualizerMenu(*text) : std::vector<EqPreset>{};
}

std::vector<EqGains> ReadEqualizerGains(const std::string& path, int id) {
    const std::optional<std::string> text = ReadEffectFile(path);
    return text ? ParseEqualizerGains(*text, id) : std::vector<EqGains>{};
}

}  // namespace velmo
