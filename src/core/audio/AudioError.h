#pragma once
// The audio layer's error codes and the calling thread's last error. Every operation of
// the layer sets the last error of the thread that called it (Ok on success), the way
// the engine expects: the engine passes these numbers on as the detail of its error
// reports, and the player controller treats Handle (5) as a network failure to retry.

#include <cstddef>
#include <string_view>

namespace velmo {

// The numbers are fixed: they reach the player controller and diagnostics.
enum class AudioError : int {
    Ok = 0,
    Memory = 1,         // out of memory or out of handles
    FileOpen = 2,       // the file or URL could not be opened at all
    Driver = 3,         // no usable output device
    Handle = 5,         // zero, freed or foreign handle
    Position = 7,       // a position outside what the stream has (or has downloaded)
    Init = 8,           // the output has not been opened
    Start = 9,          // the output has been stopped
    AlreadyInit = 14,   // the output is open already
    IllegalParam = 20,  // a parameter out of range
    IllegalType = 21,   // an operation that does not apply to this kind of handle
    NoNetwork = 32,     // the server could not be reached or refused the request
    NotAvailable = 37,  // the value asked for is not known (e.g. the length of a live stream)
    Timeout = 40,       // the server did not answer in time
    FileFormat = 41,    // not an audio file the decoder knows
    Codec = 44,         // the container is known but its codec is not
    Aborted = 48,       // the caller cancelled the operation
    NoSuchFile = 50,    // nothing by that name (or a folder on the way is missing)
    NotAFile = 51,      // a folder, a pipe, a device or a socket: never opened as audio
    EmptyFile = 52,     // a file of zero bytes
    Implausible = 53,   // the stream declares a rate or channel count no audio has
    Unknown = -1,
};

struct AudioErrorInfo {
    AudioError code;
    std::string_view name;
};
// Every code with a short name, for diagnostics.
inline constexpr AudioErrorInfo kAudioErrors[] = {
    {AudioError::Ok, "ok"},
    {AudioError::Memory, "memory"},
    {AudioError::FileOpen, "file open"},
    {AudioError::Driver, "driver"},
    {AudioError::Handle, "handle"},
    {AudioError::Position, "position"},
    {AudioError::Init, "not initialised"},
    {AudioError::Start, "output stopped"},
    {AudioError::AlreadyInit, "already initialised"},
    {AudioError::IllegalParam, "illegal parameter"},
    {AudioError::IllegalType, "illegal type"},
    {AudioError::NoNetwork, "no network"},
    {AudioError::NotAvailable, "not available"},
    {AudioError::Timeout, "timeout"},
    {AudioError::FileFormat, "file format"},
    {AudioError::Codec, "codec"},
    {AudioError::Aborted, "aborted"},
    {AudioError::NoSuchFile, "no such file"},
    {AudioError::NotAFile, "not a file"},
    {AudioError::EmptyFile, "empty file"},
    {AudioError::Implausible, "implausible stream"},
    {AudioError::Unknown, "unknown"},
};
inline constexpr std::size_t kAudioErrorCount = 22;
static_assert(std::size(kAudioErrors) == kAudioErrorCount, "one row per AudioError");

std::string_view AudioErrorName(AudioError code);

// The last error of the calling thread, as a number.
int LastAudioError();
void SetLastAudioError(AudioError code);

}  // namespace velmo
