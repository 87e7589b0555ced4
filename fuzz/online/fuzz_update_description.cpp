// The update description as the server (or whatever answers in its place) sends it, and
// the version texts read from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/net/Base64.h"
#include "core/online/UpdateDescription.h"
#include "core/online/VersionNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const velmo::UpdateCheckResult r = velmo::EvaluateUpdateReply(reply, 331203u);
    // An offer needs the server's mark, an installer and a whole signature.
    if (r.updateAvailable && (!r.reachable || r.fileUrl.empty() ||
                              velmo::Base64Decode(r.signatureBase64).size() != 64))
        std::abort();
    if (r.reachable != (reply.find("tarsel") != std::string_view::npos))
        std::abort();
    velmo::VersionNumber(reply);
    velmo::ParseVersionValue(reply);
    return 0;
}
