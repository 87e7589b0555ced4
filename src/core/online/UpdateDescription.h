#pragma once
// The update description the product web server publishes ("/soft/update.xml"): an XML
// text naming the newest version (`ver`), the installer's address (`file`) and the
// installer's detached signature (`file`'s `sig`).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/online/UpdateCheck.h"

namespace velmo {

struct UpdateDescription {
    std::string version;    // `ver`'s value, as written
    std::string file;       // `file`'s value
    std::string signature;  // `file`'s `sig`, Base64
};

// Reads the description with a pull parser. Element names are compared in lower case and
// a later element replaces an earlier one of the same name (its missing attributes then
// count as empty). A damaged text gives what was read before the damage.
UpdateDescription ParseUpdateDescription(std::string_view xml);

// What a reply to the update check means for a program whose version number is
// `localVersion` (nothing when it could not be read): reachable when the reply contains
// "tarsel"; an update only when reachable, both version numbers are known, the local one
// is smaller, and the description names the installer and a signature that is an
// Ed25519 signature's 64 bytes in Base64.
UpdateCheckResult EvaluateUpdateReply(std::string_view reply,
                                      std::optional<std::uint32_t> localVersion);

}  // namespace velmo
