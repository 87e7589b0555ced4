#pragma once
// libxml2 node work behind TDKPlist: reading attribute texts without copies, and writing
// entry elements. A save rewrites every entry element; writing the new values into the
// elements the list already had, instead of freeing and allocating some fifteen nodes
// and strings per entry, keeps a save of a long playlist fast and the heap calm.

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The text of attribute `name`, or nullopt when `node` lacks it. `scratch` holds the text
// when it has to be assembled (an attribute split by entity references).
std::optional<std::string_view> AttributeText(xmlNodePtr node, const char* name,
                                              std::string& scratch);

// One attribute of an entry element, in the order they are written.
struct TEntryAttribute {
    const char* name;
    std::string_view value;  // already safe for XML
};

// Gives `element` exactly `attributes`, in order, and no children. Values already equal
// are left alone.
void SetEntryAttributes(xmlNodePtr element, const TEntryAttribute* attributes, int count);

// Makes `element` (unlinked) an element named `name` that can take new attributes, or
// returns false when it is better freed (it carries namespaces).
bool PrepareForReuse(xmlNodePtr element, const char* name);

}  // namespace velmo
