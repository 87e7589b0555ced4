/*
 * Each thread keeps its own last error in a thread_local. AudioErrorName scans kAudioErrors and
 * answers "unknown" for any code that is not listed.
 */
#include "core/audio/AudioError.h"

namespace velmo {

namespace {
thread_local AudioError lastError = AudioError::Ok;
}

std::string_view AudioErrorName(AudioError code) {
    for (const auto& row : kAudioErrors)
        if (row.code == code)
            return row.name;
    return "unknown";
}

int LastAudioError() {
    return static_cast<int>(lastError);
}

void SetLastAudioError(AudioError code) {
    lastError = code;
}

}  // namespace velmo
