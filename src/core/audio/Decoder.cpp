/*
 * Forwards every decoder open to the shared DecoderLoader, which uses the loaded decoder module.
 */
#include "core/audio/Decoder.h"

#include "core/audio/DecoderLoader.h"

namespace velmo {

std::unique_ptr<Decoder> Decoder::open(std::unique_ptr<ByteSource> source, int outputRate,
                                       const Limits& limits, AudioError& error) {
    return DecoderLoader::Shared().open(std::move(source), outputRate, limits, error);
}

}  // namespace velmo
