#pragma once
// The release key's signature over a release manifest. What is signed is a fixed line
// and then the manifest's text, never the text alone: so a manifest's signature can never
// pass for the signature over an installer's bytes that older players check (a manifest
// served to them as an "installer" would not verify), nor the other way round.

#include <string>
#include <string_view>

#include "core/update/Ed25519.h"

namespace velmo {

inline constexpr std::string_view kManifestSignatureContext = "velmo-signed-manifest\n";

// The bytes the signature covers.
std::string ManifestSignedBytes(std::string_view manifest);

SignatureCheck VerifyManifestSignature(std::string_view manifest, std::string_view signatureBase64,
                                       std::string_view publicKeyBase64);

// For tests and tools with their own keys; releases sign with the openssl tool
// (tools/installer/make-installer.sh). Empty when the key or the library cannot be used.
std::string SignManifest(std::string_view manifest, std::string_view privateKeyPem);

}  // namespace velmo
