#pragma once
// The update description the product web server publishes ("/soft/update.xml"): an XML
// text naming the newest version (`ver`: `value` the joined number older players read,
// `parts` the dotted version), the installer's address (`file`, whose `sig` older players
// check) and the signed release manifest (`manifest`: `value` Base64 of its text, `sig`
// its detached signature).

#include <optional>
#include <string>
#include <string_view>

#include "core/online/UpdateCheck.h"
#include "core/online/VersionNumber.h"

namespace velmo {

struct UpdateDescription {
    std::string version;            // `ver`'s value, as written
    std::string versionParts;       // `ver`'s parts, as written
    std::string file;               // `file`'s value
    std::string signature;          // `file`'s `sig`: the installer's own signature, Base64
    std::string manifest;           // `manifest`'s value, Base64
    std::string manifestSignature;  // `manifest`'s `sig`, Base64
};

inline constexpr const char* kUnsignedUpdate =
    "音乐服务器说有新版本，但没有附带签名的版本清单，无法确认它，已忽略这次升级。";
inline constexpr const char* kUnreadableManifest = "新版本的签名清单无法读取，已忽略这次升级。";

// Reads the description with a pull parser. Element names are compared in lower case and
// a later element replaces an earlier one of the same name (its missing attributes then
// count as empty). A damaged text gives what was read before the damage.
UpdateDescription ParseUpdateDescription(std::string_view xml);

// Whether the description says there is a version newer than `running`: by the parts of
// `ver` when it has them, otherwise by the joined numbers as older descriptions meant.
bool DescriptionOffersNewer(const UpdateDescription& description,
                            const std::optional<VersionParts>& running);

// What a reply to the update check means for a program running version `running`
// (nothing when it could not be read: no update). Reachable when the reply contains
// "tarsel". An update only when reachable, the description offers a newer version, and
// its manifest (with a signature of an Ed25519 signature's 64 bytes) names a version newer
// than `running` and the installer the description points to; where a newer version was
// offered but any of that fails, `refusal` says why.
UpdateCheckResult EvaluateUpdateReply(std::string_view reply,
                                      const std::optional<VersionParts>& running);

}  // namespace velmo
