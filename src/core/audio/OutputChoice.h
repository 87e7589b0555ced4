#pragma once
// How the layer picks its output when it is opened. VELMO_AUDIO=null forces the null
// device, VELMO_AUDIO=pulse insists on the sound server; otherwise the sound server is
// used when it answers and the null device (with a notice for the user) when it does not.

#include "core/audio/OutputDevice.h"

namespace velmo {

// The text the status line shows when playback falls back to the null device.
inline constexpr const char* kNoSoundServerNotice = "未连接到声音服务器，播放没有声音";

OutputChoice ChooseOutput(const OutputFormat& format);

}  // namespace velmo
