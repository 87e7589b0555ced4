#pragma once
// The release manifest: the few lines the release key signs for an update. It names the
// version, the installer's file name and the installer's SHA-256, so the signature vouches
// for the version as much as for the bytes, and an older installer cannot be offered as
// a newer one. The update description carries it in Base64 beside its signature.
//
//   velmo-update-manifest 1
//   version 1.0.1.0
//   file velmo-1.0.1.0-linux-x86_64.run
//   sha256 <64 hexadecimal digits>
//
// Lines end with "\n"; each field appears once; fields a later release may add are passed
// over.

#include <optional>
#include <string>
#include <string_view>

#include "core/online/VersionNumber.h"

namespace velmo {

inline constexpr const char* kUpdateManifestFirstLine = "velmo-update-manifest 1";
// Longer than any manifest we write; more is refused unread.
inline constexpr std::size_t kLargestUpdateManifest = 4096;

struct UpdateManifest {
    VersionParts version;
    std::string file;    // the installer's file name, no folder
    std::string sha256;  // 64 lower-case hexadecimal digits
};

// Reads a manifest; nothing for any text that is not one exactly (no first line, a field
// missing, doubled or malformed, control characters, too long).
std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text);

// The manifest's text, as the release tools write it.
std::string WriteUpdateManifest(const UpdateManifest& manifest);

// The last path segment of an installer's address (before any query or fragment): what
// the manifest's `file` must name.
std::string InstallerNameOf(std::string_view url);

// Why `manifest` does not vouch for updating a player running `running` from `fileUrl`,
// in the user's language: its version is not newer, or it names another installer.
// Empty when it does (its signature is another matter).
std::string UpdateOfferProblem(const UpdateManifest& manifest, const VersionParts& running,
                               std::string_view fileUrl);

}  // namespace velmo
