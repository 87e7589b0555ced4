#pragma once
// Starting an offered update: shows the update window, which downloads the installer,
// checks its signature and starts it. The player's only entry to updating.

#include <string>

#include "core/online/UpdateCheck.h"

class QWidget;

namespace velmo {

// Runs the update window modally for `result` (an update must be available), keeping the
// download in `dataFolder` + "update/". Returns true when a verified installer was started
// and the player should now close; false leaves the player running (nothing offered, the
// download failed, the signature did not match, or the user closed the window).
bool RunUpdate(QWidget* parent, const UpdateCheckResult& result, const std::string& dataFolder);

}  // namespace velmo
