#include "core/config/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <cstring>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/config/XmlNames.h"
#include "core/config/XmlText.h"

namespace velmo {

namespace {
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR |
                              XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

// Where the encoding name of the XML declaration at the start of `bytes` sits, if any.
struct EncodingDecl {
    std::size_t at = 0, size = 0;
    std::string lowerName;
};
std::optional<EncodingDecl> FindEncodingDecl(std::string_view bytes) {
    if (!StartsWith(bytes, "<?xml"))
        return std::nullopt;
    const std::string_view decl = bytes.substr(0, bytes.find("?>"));
    const std::size_t key = decl.find("encoding");
    if (key == std::string_view::npos)
        return std::nullopt;
    const std::size_t open = decl.find_first_of("\"'", key);
    if (open == std::string_view::npos)
        return std::nullopt;
    const std::size_t close = decl.find(decl[open], open + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return EncodingDecl{open + 1, close - open - 1,
                        LowerAscii(decl.substr(open + 1, close - open - 1))};
}

bool IsChineseEncoding(const std::string& lowerName) {
    return lowerName == "gb2312" || lowerName == "gbk" || lowerName == "cp936" ||
           lowerName == "gb18030";
}

xmlDocPtr ReadXml(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    return xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                         kParseOptions);
}

}  // namespace

std::string XmlTextAsUtf8(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::optional<EncodingDecl> decl = FindEncodingDecl(bytes);
    // Files that say GB2312 were often written by programs that used the wider GBK code
    // page under that name; GB18030 reads both. Without a declaration, or with one that
    // says UTF-8 over bytes that are not, the text is taken as UTF-8 when it is valid and
    // as GB18030 otherwise.
    const bool chinese = decl && IsChineseEncoding(decl->lowerName);
    std::string utf8 = chinese ? Gb18030ToUtf8(bytes) : ExternalToUtf8(bytes);
    if (const std::optional<EncodingDecl> again = FindEncodingDecl(utf8))
        utf8.replace(again->at, again->size, "UTF-8");
    return utf8;
}

xmlDocPtr ParseXmlMemory(std::string_view bytes) {
    const std::optional<EncodingDecl> decl = FindEncodingDecl(bytes);
    if (!decl || decl->lowerName == "utf-8" || decl->lowerName == "utf8")
        return IsValidUtf8(bytes) ? ReadXml(bytes) : ReadXml(XmlTextAsUtf8(bytes));
    if (IsChineseEncoding(decl->lowerName))
        return ReadXml(XmlTextAsUtf8(bytes));
    return ReadXml(bytes);  // another encoding the parser knows by its name
}

xmlDocPtr ParseXmlFile(const std::string& path) {
    const FileRead file = ReadFile(path);
    return file ? ParseXmlMemory(file.bytes) : nullptr;
}

std::string SerializeXml(xmlDocPtr doc, const char* encoding) {
    // A name the encoding lacks would be written as a character reference, which a name
    // cannot hold: the file would not read again. UTF-8 holds every name.
    if (!MarkupFitsEncoding(doc, encoding))
        encoding = "UTF-8";
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &mem, &size, encoding, 1);
    std::string out =
        mem ? std::string(reinterpret_cast<const char*>(mem), static_cast<std::size_t>(size)) : "";
    xmlFree(mem);
    return out;
}

xmlNodePtr FirstChildElement(xmlNodePtr parent, std::string_view name) {
    for (xmlNodePtr c = parent ? parent->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        const char* n = reinterpret_cast<const char*>(c->name);
        if (std::strlen(n) == name.size() && name.compare(0, name.size(), n) == 0)
            return c;
    }
    return nullptr;
}

std::optional<std::string> Attribute(xmlNodePtr node, std::string_view name) {
    xmlChar* v = xmlGetProp(node, BAD_CAST std::string(name).c_str());
    if (!v)
        return std::nullopt;
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

void SetAttribute(xmlNodePtr node, std::string_view name, std::string_view value) {
    xmlSetProp(node, BAD_CAST std::string(name).c_str(), BAD_CAST XmlSafeText(value).c_str());
}

std::string NodeText(xmlNodePtr node) {
    xmlChar* v = xmlNodeGetContent(node);
    if (!v)
        return {};
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

void SetNodeText(xmlNodePtr node, std::string_view text) {
    // Replace the children with one raw text node (no entity parsing of the value).
    while (node->children) {
        xmlNodePtr c = node->children;
        xmlUnlinkNode(c);
        xmlFreeNode(c);
    }
    const std::string safe = XmlSafeText(text);
    xmlAddChild(node, xmlNewTextLen(BAD_CAST safe.data(), static_cast<int>(safe.size())));
}

}  // namespace velmo
