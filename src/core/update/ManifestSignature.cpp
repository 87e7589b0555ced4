/*
 * Puts kManifestSignatureContext in front of the manifest text and hands the result to the Ed25519
 * check or signer, so signing and verifying always cover the same bytes.
 */
#include "core/update/ManifestSignature.h"

namespace velmo {

// An empty manifest gives the context line alone.
std::string ManifestSignedBytes(std::string_view manifest) {
    std::string bytes(kManifestSignatureContext);
    bytes += manifest;
    return bytes;
}

SignatureCheck VerifyManifestSignature(std::string_view manifest, std::string_view signatureBase64,
                                       std::string_view publicKeyBase64) {
    return CheckEd25519(ManifestSignedBytes(manifest), signatureBase64, publicKeyBase64);
}

std::string SignManifest(std::string_view manifest, std::string_view privateKeyPem) {
    return SignEd25519(ManifestSignedBytes(manifest), privateKeyPem);
}

}  // namespace velmo
