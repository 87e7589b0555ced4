#include "core/config/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <cstring>

#include "core/base/Files.h"

namespace velmo {

namespace {
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR |
                              XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
}

xmlDocPtr ParseXmlMemory(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    return xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                         kParseOptions);
}

xmlDocPtr ParseXmlFile(const std::string& path) {
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes)
        return nullptr;
    return ParseXmlMemory(*bytes);
}

std::string SerializeXml(xmlDocPtr doc, const char* encoding) {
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
    xmlSetProp(node, BAD_CAST std::string(name).c_str(), BAD_CAST std::string(value).c_str());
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
    xmlAddChild(node, xmlNewTextLen(BAD_CAST text.data(), static_cast<int>(text.size())));
}

}  // namespace velmo
