#pragma once
// What the check of the update description at start found: whether the product web
// server answered at all, and whether a newer, signed installer is offered.

#include <string>

namespace velmo {

struct UpdateCheckResult {
    // The reply contained "tarsel": the online features may be used.
    bool reachable = false;
    // The running version is older than the published one and the description names a
    // signature for the installer (a description without one offers no update).
    bool updateAvailable = false;
    // The installer's address (the `file` element's value).
    std::string fileUrl;
    // The installer's detached Ed25519 signature, Base64 (the `file` element's `sig`).
    std::string signatureBase64;
};

}  // namespace velmo
