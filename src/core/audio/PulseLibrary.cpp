#include "core/audio/PulseLibrary.h"

#include "core/base/RuntimeLibrary.h"

namespace velmo {

const PulseLibrary& PulseLibrary::Shared() {
    static const std::unique_ptr<PulseLibrary> shared = Load(kPulseLibraryFile);
    return *shared;
}

std::unique_ptr<PulseLibrary> PulseLibrary::Load(const char* file) {
    auto library = std::make_unique<PulseLibrary>();
    RuntimeLibrary found(file);
#define VELMO_PULSE_RESOLVE(name) found.find("pa_" #name, library->name);
    VELMO_PULSE_FUNCTIONS(VELMO_PULSE_RESOLVE)
#undef VELMO_PULSE_RESOLVE
    if (!found.complete()) {
        // Part of a table would fail later and less clearly: none of it is kept.
        auto unusable = std::make_unique<PulseLibrary>();
        unusable->error_ = found.problem();
        return unusable;
    }
    return library;
}

}  // namespace velmo
