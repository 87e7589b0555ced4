#pragma once
// How the layer picks its output when it is opened. VELMO_AUDIO=null forces the null
// device, VELMO_AUDIO=pulse insists on the sound server; otherwise the sound server is
// used when it answers and the null device (with a notice for the user) when it does not:
// when its library is missing or unusable, when nothing listens, or when it does not
// answer within the time limit. Reaching the server may wait, so this runs on a thread of
// the layer's own (DeferredOutput.h), never on the main thread.

#include <stop_token>

#include "core/audio/OutputDevice.h"
#include "core/audio/PulseOutput.h"

namespace velmo {

// The text the status line shows when playback falls back to the null device.
inline constexpr const char* kNoSoundServerNotice = "未连接到声音服务器，播放没有声音";

// `stop` ends a wait for the server early (no device then, unless the null one is forced).
OutputChoice ChooseOutput(const OutputFormat& format, std::stop_token stop = {},
                          const PulseOptions& pulse = {});

}  // namespace velmo
