/*
 * Writes diagnostic lines to standard error when the VELMO_TRACE environment variable is set to
 * anything other than empty or "0".
 */
#include "core/base/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace velmo {

bool TraceEnabled() {
    // The variable is read once, on the first call; changing it later has no effect.
    static const bool enabled = [] {
        const char* v = std::getenv("VELMO_TRACE");
        return v && *v && std::string(v) != "0";
    }();
    return enabled;
}

void Trace(std::string_view what, std::string_view detail) {
    if (!TraceEnabled())
        return;
    // The lock keeps lines written from different threads from interleaving.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "velmo: %.*s: %.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
}

}  // namespace velmo
