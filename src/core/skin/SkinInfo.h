#pragma once
// A skin's description for the about box: the texts of the "info" element of skin.xml.

#include <string>
#include <string_view>

namespace velmo {

struct TSkinInfo {
    std::string name, version, author, email, homepage, comment;
};

// Reads the first "info" element (names in any letter case). Fields it lacks stay empty;
// so does everything when the file is missing or unreadable.
TSkinInfo ReadSkinInfo(const std::string& skinXmlPath);
TSkinInfo ParseSkinInfo(std::string_view bytes);

// The address the about box's link opens for a skin's email or homepage. A skin comes
// from anywhere, so only http, https and mailto open: a bare mail address gets "mailto:",
// a homepage without a scheme "http://"; any other scheme (file, a program's own), or
// blanks and control characters inside, give "" and the link shows its text only.
std::string SkinLinkTarget(std::string_view text, bool email);

}  // namespace velmo
