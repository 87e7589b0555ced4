// The one exported symbol of the decoder module: the table the player calls through. The
// same file is linked into the programs that carry the decoder themselves.

#include <mutex>
#include <new>

#include "core/audio/DecoderBackend.h"
#include "core/audio/FfmpegDecoder.h"

namespace velmo {
namespace {

std::unique_ptr<Decoder> openDecoder(std::unique_ptr<ByteSource> source, int outputRate,
                                     const Decoder::Limits& limits, AudioError& error) noexcept {
    try {
        return FfmpegDecoder::open(std::move(source), outputRate, limits, error);
    } catch (const std::bad_alloc&) {
        error = AudioError::Memory;
    } catch (...) {
        error = AudioError::Unknown;
    }
    return nullptr;
}

bool hasDemuxer(const char* name) noexcept {
    return name && FfmpegDecoder::HasDemuxer(name);
}

constexpr DecoderBackend kBackend{kDecoderInterfaceVersion, &openDecoder, &hasDemuxer};

}  // namespace
}  // namespace velmo

extern "C" __attribute__((visibility("default"))) const velmo::DecoderBackend*
velmo_decoder_backend(const velmo::DecoderOptions* options) noexcept {
    if (!options || options->interfaceVersion != velmo::kDecoderInterfaceVersion)
        return nullptr;
    static std::once_flag logging;
    try {
        std::call_once(logging, [&] { velmo::FfmpegDecoder::SetLogging(options->trace); });
    } catch (...) {
        return nullptr;  // the thread library failed; nothing of the decoder has run
    }
    return &velmo::kBackend;
}
