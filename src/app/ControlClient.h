#pragma once
// The sending end of the control channel: a later start handing over its command line,
// and the command-line verbs (--next, --count, ...) that talk to a running player.

#include <cstdint>
#include <string>

#include "core/shell/ControlFrame.h"

namespace velmo {

struct ControlReply {
    enum Status {
        NoPlayer,  // nothing took the connection: no player, or one still starting
        NoAnswer,  // the frame went out but no answer came: the player is busy or hung
        Answered,
    } status = NoPlayer;
    std::int32_t result = 0;
};

// Sends one frame to the player listening on `socketPath` and waits for its answer. A
// frame that went out is never sent again by the caller: the player may still take it.
ControlReply SendControlFrame(const std::string& socketPath, const ControlFrame& frame,
                              int connectMs, int answerMs);

}  // namespace velmo
