#pragma once
// The sound server's client library, found at run time rather than linked: it brings
// about twenty libraries with it, and the dynamic loader would map and relocate them all
// before the player's window could show, whether a sound server runs or not. The table
// holds the functions PulseOutput calls; the library's headers still give their types.
// A library that is missing or lacks one of them is unusable, and the player then plays
// as it does without a sound server.

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <memory>
#include <string>

namespace velmo {

inline constexpr const char* kPulseLibraryFile = "libpulse.so.0";

// Every function of the library the output uses, by its name less the "pa_" prefix.
#define VELMO_PULSE_FUNCTIONS(X)  \
    X(threaded_mainloop_new)      \
    X(threaded_mainloop_free)     \
    X(threaded_mainloop_start)    \
    X(threaded_mainloop_stop)     \
    X(threaded_mainloop_lock)     \
    X(threaded_mainloop_unlock)   \
    X(threaded_mainloop_wait)     \
    X(threaded_mainloop_signal)   \
    X(threaded_mainloop_get_api)  \
    X(context_new)                \
    X(context_set_state_callback) \
    X(context_connect)            \
    X(context_disconnect)         \
    X(context_unref)              \
    X(context_get_state)          \
    X(context_errno)              \
    X(context_rttime_new)         \
    X(rtclock_now)                \
    X(strerror)                   \
    X(stream_new)                 \
    X(stream_set_state_callback)  \
    X(stream_set_write_callback)  \
    X(stream_connect_playback)    \
    X(stream_get_state)           \
    X(stream_get_buffer_attr)     \
    X(stream_writable_size)       \
    X(stream_write)               \
    X(stream_trigger)             \
    X(stream_get_latency)         \
    X(stream_cork)                \
    X(stream_flush)               \
    X(stream_disconnect)          \
    X(stream_unref)               \
    X(operation_unref)

class PulseLibrary {
  public:
    // The process's copy, loaded by the first caller (on that caller's thread: never the
    // main thread, since loading maps and relocates libraries); later callers get the
    // same. Never unloaded: the connection thread runs the library's code until the
    // output is freed.
    static const PulseLibrary& Shared();
    // Loads `file` for this table alone (tests hand the output a library of their own).
    static std::unique_ptr<PulseLibrary> Load(const char* file);

    // False when the library is missing or lacks a function; error() then says which.
    bool usable() const { return error_.empty(); }
    const std::string& error() const { return error_; }

#define VELMO_PULSE_POINTER(name) decltype(&::pa_##name) name = nullptr;
    VELMO_PULSE_FUNCTIONS(VELMO_PULSE_POINTER)
#undef VELMO_PULSE_POINTER

  private:
    std::string error_;
};

}  // namespace velmo
