#include "core/audio/PulseLibrary.h"

#include <dlfcn.h>

namespace velmo {

namespace {

std::string loaderError(const char* fallback) {
    const char* why = dlerror();
    return why ? why : fallback;
}

// Fills `slot` from the library; false when the library lacks it.
template <class Function>
bool resolve(void* handle, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(dlsym(handle, name));
    return slot != nullptr;
}

}  // namespace

const PulseLibrary& PulseLibrary::Shared() {
    static const std::unique_ptr<PulseLibrary> shared = Load(kPulseLibraryFile);
    return *shared;
}

std::unique_ptr<PulseLibrary> PulseLibrary::Load(const char* file) {
    auto library = std::make_unique<PulseLibrary>();
    // Local: nothing else in the process should find the library's symbols through it.
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        library->error_ = loaderError("cannot load the sound server's library");
        return library;
    }
    std::string missing;
#define VELMO_PULSE_RESOLVE(name)                                        \
    if (missing.empty() && !resolve(handle, "pa_" #name, library->name)) \
        missing = "pa_" #name;
    VELMO_PULSE_FUNCTIONS(VELMO_PULSE_RESOLVE)
#undef VELMO_PULSE_RESOLVE
    if (!missing.empty()) {
        // Part of a table would fail later and less clearly: none of it is kept.
        auto unusable = std::make_unique<PulseLibrary>();
        unusable->error_ = std::string(file) + " lacks " + missing;
        dlclose(handle);
        return unusable;
    }
    return library;
}

}  // namespace velmo
