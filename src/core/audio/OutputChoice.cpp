/*
 * Picks the output device: VELMO_AUDIO set to "null" forces the silent device; otherwise the sound
 * server is tried, and when it fails "pulse" returns no device while any other value falls back to
 * the silent device with a notice for the user.
 */
#include "core/audio/OutputChoice.h"

#include <cstdlib>
#include <string>

#include "core/audio/NullOutput.h"
#include "core/base/Trace.h"

namespace velmo {

OutputChoice ChooseOutput(const OutputFormat& format, std::stop_token stop,
                          const PulseOptions& pulse) {
    const char* env = std::getenv("VELMO_AUDIO");
    const std::string wanted = env ? env : "";
    OutputChoice choice;
    if (wanted == "null") {
        choice.device = NullOutput::forSilentPlayer(format);
        return choice;
    }
    std::string error;
    choice.device = PulseOutput::connect(format, error, pulse, stop);
    // A choice given up because the player is closing has nothing to tell anyone.
    if (!choice.device && stop.stop_requested())
        return choice;
    // With "pulse" requested, no silent fallback is made.
    if (choice.device || wanted == "pulse") {
        if (!choice.device)
            Trace("audio", "no sound server: " + error);
        return choice;
    }
    Trace("audio", "no sound server, playing on the null device: " + error);
    choice.device = NullOutput::forSilentPlayer(format);
    choice.notice = kNoSoundServerNotice;
    return choice;
}

}  // namespace velmo
