#include "core/skin/SkinFileReader.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <memory>
#include <optional>

#include "core/base/Files.h"
#include "core/base/Text.h"

namespace velmo {

namespace {

struct ReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};
using XmlReader = std::unique_ptr<xmlTextReader, ReaderFree>;

// Skins are hand-written: a sloppy file is read as far as it makes sense, never with
// the network. The text reaches the parser as UTF-8 whatever it declares.
constexpr int kReaderOptions =
    XML_PARSE_NONET | XML_PARSE_RECOVER | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

constexpr std::string_view kRootName = "tarsel.skin";
constexpr std::string_view kVersion = "3.0";

void IgnoreParserError(void*, xmlErrorPtr) {}

std::string Text(const xmlChar* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

SkinElement ReadElement(xmlTextReaderPtr reader) {
    SkinElement element;
    element.name = LowerAscii(Text(xmlTextReaderConstName(reader)));
    if (xmlTextReaderHasAttributes(reader) == 1) {
        while (xmlTextReaderMoveToNextAttribute(reader) == 1)
            element.attributes.emplace_back(Text(xmlTextReaderConstName(reader)),
                                            Text(xmlTextReaderConstValue(reader)));
        xmlTextReaderMoveToElement(reader);
    }
    return element;
}

// The window a "window" element selects: each id only the first time.
class WindowSelection {
  public:
    SkinWindowId Select(std::string_view id) {
        const std::string lower = LowerAscii(id);
        if (lower == "main" && Take(mainTaken_))
            return SkinWindowId::Main;
        if (lower == "share" && Take(shareTaken_))
            return SkinWindowId::Share;
        if (lower == "lrc" && Take(lrcTaken_))
            return SkinWindowId::Lrc;
        return SkinWindowId::None;
    }

  private:
    static bool Take(bool& taken) {
        if (taken)
            return false;
        taken = true;
        return true;
    }
    bool mainTaken_ = false;
    bool shareTaken_ = false;
    bool lrcTaken_ = false;
};

class SkinWalk {
  public:
    SkinWalk(xmlTextReaderPtr reader, SkinVisitor& visitor) : reader_(reader), visitor_(visitor) {}

    bool Run() {
        while (xmlTextReaderRead(reader_) == 1) {
            if (!rootFound_) {
                if (!CheckRoot())
                    return false;
                continue;
            }
            if (xmlTextReaderNodeType(reader_) != XML_READER_TYPE_ELEMENT ||
                xmlTextReaderHasAttributes(reader_) != 1)
                continue;
            if (xmlTextReaderIsEmptyElement(reader_) == 1)
                VisitControl();
            else
                VisitWindow();
        }
        return true;
    }

  private:
    // Parts before the root are passed over; the root, whatever kind of part names it,
    // must carry the version this loader reads.
    bool CheckRoot() {
        if (LowerAscii(Text(xmlTextReaderConstName(reader_))) != kRootName)
            return true;
        const SkinElement root = ReadElement(reader_);
        if (root.Attr("ver") != kVersion)
            return false;
        rootFound_ = true;
        return true;
    }

    void VisitWindow() {
        if (LowerAscii(Text(xmlTextReaderConstName(reader_))) != "window")
            return;
        const SkinElement element = ReadElement(reader_);
        const SkinWindowId selected = selection_.Select(element.Attr("id"));
        if (selected == SkinWindowId::None)
            return;  // the window selected before stays current
        current_ = selected;
        visitor_.ApplyWindow(current_, element);
    }

    void VisitControl() {
        if (current_ == SkinWindowId::None)
            return;
        visitor_.ApplyControl(current_, ReadElement(reader_));
    }

    xmlTextReaderPtr reader_;
    SkinVisitor& visitor_;
    bool rootFound_ = false;
    SkinWindowId current_ = SkinWindowId::None;
    WindowSelection selection_;
};

// The text is UTF-8 by now, whatever its declaration says ("GB2312" in older skins); the
// parser follows a declared encoding over the one it is given, so the declaration is
// replaced.
std::string DeclaredAsUtf8(std::string text) {
    if (!StartsWith(text, "<?xml"))
        return text;
    const std::size_t end = text.find("?>");
    if (end == std::string::npos)
        return text;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"" + text.substr(end);
}

}  // namespace

std::string_view SkinElement::Attr(std::string_view attribute) const {
    for (const auto& [name, value] : attributes) {
        if (name == attribute)
            return value;
    }
    return {};
}

bool WalkSkinText(std::string_view bytes, SkinVisitor& visitor) {
    const std::string text = DeclaredAsUtf8(ExternalToUtf8(bytes));
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX))
        return true;
    XmlReader reader(xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr,
                                        "UTF-8", kReaderOptions));
    if (!reader)
        return true;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), IgnoreParserError, nullptr);
    return SkinWalk(reader.get(), visitor).Run();
}

bool WalkSkinFile(const std::string& path, SkinVisitor& visitor) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes)
        return true;
    return WalkSkinText(*bytes, visitor);
}

}  // namespace velmo
