#include "core/config/XmlNames.h"

#include <iconv.h>
#include <cerrno>
#include <cstring>

namespace velmo {

namespace {

// One iconv conversion from UTF-8, asked only about the non-ASCII strings.
class EncodingProbe {
  public:
    explicit EncodingProbe(const char* encoding) : cd_(iconv_open(encoding, "UTF-8")) {}
    ~EncodingProbe() {
        if (valid())
            iconv_close(cd_);
    }
    EncodingProbe(const EncodingProbe&) = delete;
    EncodingProbe& operator=(const EncodingProbe&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    bool Fits(const xmlChar* text) {
        if (!text || text == lastFit_)
            return true;
        const char* s = reinterpret_cast<const char*>(text);
        std::size_t len = std::strlen(s);
        bool ascii = true;
        for (std::size_t i = 0; i < len && ascii; ++i)
            ascii = static_cast<unsigned char>(s[i]) < 0x80;
        if (!ascii && !Converts(s, len))
            return false;
        // Names come from the document's dictionary: the same pointer again and again.
        lastFit_ = text;
        return true;
    }

  private:
    bool Converts(const char* s, std::size_t len) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(s);
        char buf[256];
        while (len > 0) {
            char* dst = buf;
            std::size_t room = sizeof buf;
            if (iconv(cd_, &src, &len, &dst, &room) == static_cast<std::size_t>(-1) &&
                errno != E2BIG)
                return false;
        }
        return true;
    }

    iconv_t cd_;
    const xmlChar* lastFit_ = nullptr;
};

bool NodeFits(xmlNodePtr node, EncodingProbe& probe) {
    if (node->type == XML_TEXT_NODE)
        return true;
    if (!probe.Fits(node->name))
        return false;
    switch (node->type) {
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
        case XML_CDATA_SECTION_NODE:
            return probe.Fits(node->content);
        case XML_ELEMENT_NODE:
            if (node->ns && !probe.Fits(node->ns->prefix))
                return false;
            for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
                if (!probe.Fits(ns->prefix))
                    return false;
            for (xmlAttrPtr a = node->properties; a; a = a->next)
                if (!probe.Fits(a->name) || (a->ns && !probe.Fits(a->ns->prefix)))
                    return false;
            return true;
        default:
            return true;
    }
}

}  // namespace

bool MarkupFitsEncoding(xmlDocPtr doc, const char* encoding) {
    EncodingProbe probe(encoding);
    // Declarations keep their text in many places, notations only in a table: a document
    // with a DOCTYPE is simply not taken as fitting.
    if (!probe.valid() || !doc || doc->intSubset || doc->extSubset)
        return false;
    // Depth first without recursion: a foreign file may nest deeply.
    xmlNodePtr node = doc->children;
    while (node) {
        if (!NodeFits(node, probe))
            return false;
        // Entity references point into the declarations.
        if (node->children && node->type != XML_ENTITY_REF_NODE) {
            node = node->children;
            continue;
        }
        while (node && !node->next) {
            node = node->parent;
            if (node == reinterpret_cast<xmlNodePtr>(doc))
                node = nullptr;
        }
        if (node)
            node = node->next;
    }
    return true;
}

}  // namespace velmo
