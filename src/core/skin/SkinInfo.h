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

}  // namespace velmo
