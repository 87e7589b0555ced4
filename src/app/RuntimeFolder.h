#pragma once
// The user's private runtime folder for the instance lock and the control socket:
// $XDG_RUNTIME_DIR/velmo, else /tmp/velmo-<uid>, created with mode 0700 and refused when
// another user owns it or others may enter it.

#include <optional>
#include <string>

namespace velmo {

std::optional<std::string> PrivateRuntimeFolder();

}  // namespace velmo
