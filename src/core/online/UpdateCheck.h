#pragma once
// What the check of the update description at start found: whether the product web
// server answered at all, and whether a newer release is offered with a signed manifest.

#include <string>

namespace velmo {

struct UpdateCheckResult {
    // The reply contained "tarsel": the online features may be used.
    bool reachable = false;
    // The description says a newer version exists, and its manifest names a version newer
    // than the running one and the installer the description points to. The manifest's
    // signature is still to be checked: the update window does that, with the installer's
    // SHA-256, before anything runs.
    bool updateAvailable = false;
    // The installer's address (the `file` element's value).
    std::string fileUrl;
    // The release manifest's text and its detached Ed25519 signature, Base64 (the
    // `manifest` element's `value`, decoded, and `sig`).
    std::string manifest;
    std::string manifestSignature;
    // The offered version, "major.minor.release.build", as the manifest names it.
    std::string version;
    // Why a newer version the description offered is not taken (no signed manifest, a
    // version not newer than the running one, another installer): said to the user in
    // the status line. Empty when nothing was refused.
    std::string refusal;
};

}  // namespace velmo
