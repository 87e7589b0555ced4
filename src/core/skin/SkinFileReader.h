#pragma once
// The walk through a skin.xml: a pull parser visits the document's parts in order; after
// the root "tarsel.skin" (whose "ver" must be "3.0"), the first "window" start tag of each
// id selects that window and every empty-element tag after it goes to the window
// selected last. Everything else (end tags, text, comments, "info", control elements
// written with an end tag) is passed over. What the elements mean is the visitor's
// business.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

enum class SkinWindowId { None, Main, Share, Lrc };

// One element as the parser reported it: its name lower-cased and its attributes in
// document order (names as written).
struct SkinElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;

    // The value of the attribute named exactly `attribute`; "" when it is absent.
    std::string_view Attr(std::string_view attribute) const;
};

class SkinVisitor {
  public:
    virtual ~SkinVisitor() = default;
    // A window element was accepted: apply its own attributes.
    virtual void ApplyWindow(SkinWindowId window, const SkinElement& element) = 0;
    // An empty-element tag with attributes while `window` is current.
    virtual void ApplyControl(SkinWindowId window, const SkinElement& element) = 0;
};

// Walks skin.xml text (UTF-8 when it is valid UTF-8, otherwise GB18030). Returns false
// only when the root's version is not "3.0"; then nothing has been handed to the
// visitor. A document without the root, or one the parser gives up on, ends the walk
// with true. Errors the visitor throws pass through, leaving what it applied before.
bool WalkSkinText(std::string_view bytes, SkinVisitor& visitor);

// The same for a file; a file that cannot be read is an empty document (true).
bool WalkSkinFile(const std::string& path, SkinVisitor& visitor);

}  // namespace velmo
