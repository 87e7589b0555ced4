#pragma once
// What a decoder implementation hands the player: the table behind the one C entry point
// of the decoder module (velmo-decoder.so), or of the same code linked into a program.
// The module is built by the same compiler from the same headers as the player, so the
// table may carry C++ types; nothing may throw across it.

#include <memory>

#include "core/audio/Decoder.h"

namespace velmo {

// Raised whenever the table or the types it passes change: a module of another build is
// then refused instead of being called with a layout it does not know.
inline constexpr int kDecoderInterfaceVersion = 1;

// What the player tells the implementation. The module has no copy of the player's own
// globals (its tracing switch, say), so they come this way.
struct DecoderOptions {
    int interfaceVersion = kDecoderInterfaceVersion;
    bool trace = false;
};

struct DecoderBackend {
    int interfaceVersion;
    std::unique_ptr<Decoder> (*open)(std::unique_ptr<ByteSource> source, int outputRate,
                                     const Decoder::Limits& limits, AudioError& error) noexcept;
    // Whether this build of the implementation has the named container.
    bool (*hasDemuxer)(const char* name) noexcept;
};

// The entry point: the table, or null when `options` asks for another interface version.
using DecoderEntryPoint = const DecoderBackend* (*)(const DecoderOptions* options) noexcept;
inline constexpr const char* kDecoderEntryName = "velmo_decoder_backend";

}  // namespace velmo
