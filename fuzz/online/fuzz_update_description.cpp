// The update description as the server (or whatever answers in its place) sends it, and
// the version texts read from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/net/Base64.h"
#include "core/online/UpdateDescription.h"
#include "core/online/UpdateManifest.h"
#include "core/online/VersionNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const velmo::VersionParts running{{1, 0, 1, 0}};
    const velmo::UpdateCheckResult r = velmo::EvaluateUpdateReply(reply, running);
    if (r.reachable != (reply.find("tarsel") != std::string_view::npos))
        std::abort();
    // An offer needs the server's mark, a whole signature and a manifest that names a
    // newer version and the offered installer; nothing else is offered, nor refused.
    if (r.updateAvailable) {
        const auto manifest = velmo::ParseUpdateManifest(r.manifest);
        if (!r.reachable || !r.refusal.empty() || !manifest || manifest->version <= running ||
            velmo::InstallerNameOf(r.fileUrl) != manifest->file ||
            velmo::Base64Decode(r.manifestSignature).size() != 64)
            std::abort();
    }
    if (!r.refusal.empty() && !r.reachable)
        std::abort();
    velmo::VersionNumber(reply);
    velmo::ParseVersionParts(reply);
    velmo::ParseVersionValue(reply);
    return 0;
}
