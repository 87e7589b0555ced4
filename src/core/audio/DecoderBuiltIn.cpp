// Linked (whole) into the programs that carry the decoder themselves (tests, benchmarks,
// fuzz targets, velmo-server): the loader finds this before it would look for the module.

#include "core/audio/DecoderBackend.h"
#include "core/audio/DecoderLoader.h"

extern "C" const velmo::DecoderBackend* velmo_decoder_backend(
    const velmo::DecoderOptions* options) noexcept;

namespace {

[[maybe_unused]] const bool registered =
    (velmo::RegisterBuiltInDecoder(&velmo_decoder_backend), true);

}  // namespace
