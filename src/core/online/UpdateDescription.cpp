/*
 * Decides what an update-check reply offers. EvaluateUpdateReply first looks for the marker text,
 * then parses the elements, asks DescriptionOffersNewer, and requires a Base64 manifest with a
 * 64-byte signature. It then parses the manifest and lets UpdateOfferProblem compare its version
 * and installer name. Each failed step returns early with the fields filled in so far.
 */
#include "core/online/UpdateDescription.h"

#include "core/base/Text.h"
#include "core/net/Base64.h"
#include "core/online/ServerXml.h"
#include "core/online/UpdateManifest.h"

namespace velmo {

namespace {

constexpr std::size_t kSignatureBytes = 64;

// Checks only that non-blank text decodes to 64 bytes; whether the signature is valid is not
// examined here.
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
            d.versionParts = reader.Attribute("parts");
        } else if (name == "file") {
            d.file = reader.Attribute("value");
            d.signature = reader.Attribute("sig");
        } else if (name == "manifest") {
            d.manifest = reader.Attribute("value");
            d.manifestSignature = reader.Attribute("sig");
        }
    }
    return d;
}

bool DescriptionOffersNewer(const UpdateDescription& description,
                            const std::optional<VersionParts>& running) {
    if (!running)
        return false;
    // The parts form wins when it parses, and the comparison uses VersionParts ordering.
    if (const std::optional<VersionParts> offered =
            ParseVersionParts(Trim(description.versionParts)))
        return *running < *offered;
    const std::optional<std::uint32_t> local = VersionNumber(running->Text());
    const std::optional<std::uint32_t> remote = ParseVersionValue(description.version);
    return local && remote && *local < *remote;
}

UpdateCheckResult EvaluateUpdateReply(std::string_view reply,
                                      const std::optional<VersionParts>& running) {
    UpdateCheckResult result;
    // Reachability depends only on this substring, so a reply offering nothing newer still counts
    // as reachable.
    result.reachable = reply.find("tarsel") != std::string_view::npos;
    if (!result.reachable)
        return result;
    const UpdateDescription d = ParseUpdateDescription(reply);
    if (!DescriptionOffersNewer(d, running))
        return result;
    // The address and signature are recorded even when the offer is refused below.
    result.fileUrl = Trim(d.file);
    result.manifestSignature = Trim(d.manifestSignature);
    if (Trim(d.manifest).empty() || !IsSignature(result.manifestSignature)) {
        result.refusal = kUnsignedUpdate;
        return result;
    }
    result.manifest = Base64Decode(Trim(d.manifest));
    const std::optional<UpdateManifest> manifest = ParseUpdateManifest(result.manifest);
    if (!manifest) {
        result.refusal = kUnreadableManifest;
        return result;
    }
    result.version = manifest->version.Text();
    // Dereferencing running is valid here because DescriptionOffersNewer returns false when it is
    // empty.
    result.refusal = UpdateOfferProblem(*manifest, *running, result.fileUrl);
    result.updateAvailable = result.refusal.empty();
    return result;
}

}  // namespace velmo
