/*
 * Reads attribute values straight from libxml2 nodes and refills entry elements in place.
 * AttributeText returns views into node text where it can and falls back to a buffer the caller
 * owns. SetEntryAttributes checks an element's attribute list against the wanted names and order.
 * When they match it swaps only the differing texts; otherwise it frees the list and builds a new
 * one.
 */
#include "core/playlist/PlistXml.h"

#include <cstring>

namespace velmo {

namespace {

bool NameIs(const xmlChar* name, const char* wanted) {
    return name && std::strcmp(reinterpret_cast<const char*>(name), wanted) == 0;
}

// True when `attr` holds exactly one text node, whose text can be replaced in place.
bool HasSingleText(xmlAttrPtr attr) {
    // An attribute with a namespace, or with text split by entity references, fails here, and its
    // element is rebuilt.
    return attr->children && attr->children->type == XML_TEXT_NODE && !attr->children->next &&
           !attr->ns;
}

bool SameText(const xmlChar* content, std::string_view value) {
    // Null content counts as empty text, so it equals an empty value.
    const char* c = content ? reinterpret_cast<const char*>(content) : "";
    return std::strlen(c) == value.size() && value.compare(0, value.size(), c) == 0;
}

// True when the element's attributes are `attributes` by name and in order, each with a
// single text node.
bool HasAttributeShape(xmlNodePtr element, const TEntryAttribute* attributes, int count) {
    xmlAttrPtr attr = element->properties;
    for (int i = 0; i < count; ++i, attr = attr->next) {
        if (!attr || !NameIs(attr->name, attributes[i].name) || !HasSingleText(attr))
            return false;
    }
    // An extra attribute after the wanted ones leaves attr non-null and fails the shape.
    return attr == nullptr;
}

void RemoveChildren(xmlNodePtr element) {
    if (element->children) {
        xmlFreeNodeList(element->children);
        element->children = nullptr;
        element->last = nullptr;
    }
}

}  // namespace

std::optional<std::string_view> AttributeText(xmlNodePtr node, const char* name,
                                              std::string& scratch) {
    xmlAttrPtr attr = xmlHasProp(node, BAD_CAST name);
    if (!attr)
        return std::nullopt;
    xmlNodePtr text = attr->children;
    // An attribute with no child text is present but empty, not missing.
    if (!text)
        return std::string_view();
    if (text->type == XML_TEXT_NODE && !text->next && text->content)
        return std::string_view(reinterpret_cast<const char*>(text->content));
    // Assembled from all child nodes into scratch; a view into scratch lasts until the caller
    // reuses it.
    xmlChar* value = xmlNodeListGetString(node->doc, text, 1);
    scratch = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return std::string_view(scratch);
}

void SetEntryAttributes(xmlNodePtr element, const TEntryAttribute* attributes, int count) {
    RemoveChildren(element);
    if (HasAttributeShape(element, attributes, count)) {
        xmlAttrPtr attr = element->properties;
        for (int i = 0; i < count; ++i, attr = attr->next) {
            if (!SameText(attr->children->content, attributes[i].value)) {
                // Copied because a string_view need not end in the NUL that libxml2 reads up to.
                const std::string value(attributes[i].value);
                xmlNodeSetContent(attr->children, BAD_CAST value.c_str());
            }
        }
        return;
    }
    if (element->properties) {
        xmlFreePropList(element->properties);
        element->properties = nullptr;
    }
    for (int i = 0; i < count; ++i) {
        // A fresh attribute list: nothing to look up and replace.
        xmlNewProp(element, BAD_CAST attributes[i].name,
                   BAD_CAST std::string(attributes[i].value).c_str());
    }
}

bool PrepareForReuse(xmlNodePtr element, const char* name) {
    // Non-elements and elements with a namespace or namespace declarations are refused, and the
    // caller frees them.
    if (element->type != XML_ELEMENT_NODE || element->ns || element->nsDef)
        return false;
    if (!NameIs(element->name, name))
        xmlNodeSetName(element, BAD_CAST name);
    return true;
}

}  // namespace velmo
