// The one exported symbol of the decoder module: the table the player calls through. The
// same file is linked into the programs that carry the decoder themselves.

#include <mutex>
#include <new>

#include "core/audio/DecoderBackend.h"
#include "core/audio/FfmpegDecoder.h"
#include "core/audio/TagCoverArt.h"
#include "core/audio/TagFileReader.h"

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

bool readTags(const char* fileName, bool withProperties, FileTags& tags) noexcept {
    try {
        if (fileName && ReadFileTags(fileName, withProperties, tags))
            return true;
    } catch (...) {
        // Out of memory, or the tag library gave up on the file some other way: as for a
        // file it does not know.
    }
    tags = FileTags();
    return false;
}

bool readCoverArt(const char* fileName, std::size_t maxBytes, std::string& bytes,
                  std::string& mimeType) noexcept {
    try {
        if (fileName && ReadFileCoverArt(fileName, maxBytes, bytes, mimeType))
            return true;
    } catch (...) {
        // As for a file without a picture.
    }
    bytes.clear();
    mimeType.clear();
    return false;
}

bool readExtras(const char* fileName, bool withProperties, FileTags& tags,
                FileExtras& extras) noexcept {
    try {
        if (fileName && ReadFileExtras(fileName, withProperties, tags, extras))
            return true;
    } catch (...) {
        // As readTags.
    }
    tags = FileTags();
    extras = FileExtras();
    return false;
}

constexpr DecoderBackend kBackend{kDecoderInterfaceVersion, &openDecoder, &hasDemuxer, &readTags,
                                  &readCoverArt, &readExtras};

}  // namespace
}  // namespace velmo

extern "C" __attribute__((visibility("default"))) const velmo::DecoderBackend*
velmo_decoder_backend(const velmo::DecoderOptions* options) noexcept {
    if (!options || options->interfaceVersion != velmo::kDecoderInterfaceVersion)
        return nullptr;
    static std::once_flag logging;
    try {
        std::call_once(logging, [&] { velmo::FfmpegDecoder::SetLogging(options->trace); });
        velmo::UseLegacyTextDecoder(options->legacyText);
    } catch (...) {
        return nullptr;  // the thread library failed; nothing of the decoder has run
    }
    return &velmo::kBackend;
}
