#include "core/online/UpdateDescription.h"

#include "core/base/Text.h"
#include "core/net/Base64.h"
#include "core/online/ServerXml.h"
#include "core/online/VersionNumber.h"

namespace velmo {

namespace {

constexpr std::size_t kSignatureBytes = 64;

bool IsSignature(std::string_view base64) {
    return !Trim(base64).empty() && Base64Decode(base64).size() == kSignatureBytes;
}

}  // namespace

UpdateDescription ParseUpdateDescription(std::string_view xml) {
    UpdateDescription d;
    ServerXmlReader reader(xml);
    while (reader.NextElement()) {
        const std::string name = reader.Name();
        if (name == "ver") {
            d.version = reader.Attribute("value");
        } else if (name == "file") {
            d.file = reader.Attribute("value");
            d.signature = reader.Attribute("sig");
        }
    }
    return d;
}

UpdateCheckResult EvaluateUpdateReply(std::string_view reply,
                                      std::optional<std::uint32_t> localVersion) {
    UpdateCheckResult result;
    result.reachable = reply.find("tarsel") != std::string_view::npos;
    if (!result.reachable)
        return result;
    const UpdateDescription d = ParseUpdateDescription(reply);
    result.fileUrl = Trim(d.file);
    result.signatureBase64 = Trim(d.signature);
    const std::optional<std::uint32_t> remote = ParseVersionValue(d.version);
    result.updateAvailable = localVersion && remote && *localVersion < *remote &&
                             !result.fileUrl.empty() && IsSignature(result.signatureBase64);
    return result;
}

}  // namespace velmo
