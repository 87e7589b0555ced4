#pragma once
// Small helpers over libxml2's tree API shared by the settings and playlist files.

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// Parses a file from disk without network access or entity expansion; nullptr when it
// is not well-formed. A declared GB2312 or GBK is read as GB18030, its superset. Whitespace-only
// text between elements is dropped so that saving re-indents cleanly.
xmlDocPtr ParseXmlFile(const std::string& path);
xmlDocPtr ParseXmlMemory(std::string_view bytes);

// XML text from outside as UTF-8 with its declaration saying so: a declared GB2312, GBK or
// GB18030 is decoded as GB18030; otherwise valid UTF-8 is kept and anything else is read
// as GB18030. Pull parsers follow a declared encoding over the one they are given, hence
// the rewritten declaration.
std::string XmlTextAsUtf8(std::string_view bytes);

// Indented document text with the given declared encoding; characters of text and
// attribute values the encoding lacks become character references, so nothing is lost.
// A document whose names (or comments, instructions, declarations) the encoding cannot
// hold is written as UTF-8 instead, which reads back the same.
std::string SerializeXml(xmlDocPtr doc, const char* encoding);

// Attribute values and element text go through XmlSafeText, so what is written can always
// be read back.
xmlNodePtr FirstChildElement(xmlNodePtr parent, std::string_view name);
std::optional<std::string> Attribute(xmlNodePtr node, std::string_view name);
void SetAttribute(xmlNodePtr node, std::string_view name, std::string_view value);
std::string NodeText(xmlNodePtr node);
void SetNodeText(xmlNodePtr node, std::string_view text);

}  // namespace velmo
