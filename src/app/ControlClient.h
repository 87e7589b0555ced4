#pragma once
// The sending end of the control channel: a later start handing over its command line,
// and the command-line verbs (--next, --count, ...) that talk to a running player.

#include <cstdint>
#include <optional>
#include <string>

#include "core/shell/ControlFrame.h"

namespace velmo {

// Sends one frame to the player listening on `socketPath` and returns its answer;
// nullopt when no player answers within `timeoutMs`.
std::optional<std::int32_t> SendControlFrame(const std::string& socketPath,
                                             const ControlFrame& frame, int timeoutMs = 5000);

}  // namespace velmo
