#pragma once
// Starting an offered update: shows the update window, which downloads the installer,
// checks it against the signed release manifest and starts it. The player's only entry to
// updating.

#include <string>

#include "core/online/UpdateCheck.h"

class QWidget;

namespace velmo {

// Runs the update window modally for `result` (an update must be available), keeping the
// download in `dataFolder` + "update/". The offer's manifest must carry a valid signature
// by `publicKeyBase64` (Network/UPDATE KEY: pass ReadUpdateKey(config) from
// core/config/UpdateKey.h; empty means the project's own release key), name a version
// newer than this build's, and name the downloaded installer (file name and SHA-256).
// Returns true when a verified installer was started and the player should now close;
// false leaves the player running (nothing offered, the download failed, the signature
// did not match, or the user closed the window first).
bool RunUpdate(QWidget* parent, const UpdateCheckResult& result, const std::string& dataFolder,
               const std::string& publicKeyBase64 = {});

}  // namespace velmo
