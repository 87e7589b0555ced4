/*
 * Finds and starts the decoder backend once per loader. load() uses a decoder registered into the
 * program unless a folder was given; otherwise it dlopens the module and checks its table.
 * backend() runs load() through a once_flag on the first thread that calls it, so every open and
 * tag read goes through it and waits. settled_ is stored with release after backend_ and error_,
 * so readers that see it set can read those fields without a lock.
 */
#include "core/audio/DecoderLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "core/audio/DecoderFormats.h"
#include "core/audio/TagText.h"
#include "core/base/Trace.h"

namespace velmo {

namespace {

// Constant-initialised, so a registration running before this file's own initialisers
// still lands.
constinit std::atomic<DecoderEntryPoint> builtInDecoder{nullptr};

std::string executableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Empty when the link cannot be read; the paths below are then built from an empty folder.
    return error ? std::string() : exe.parent_path().string();
}

// The build tree keeps the module beside the executable; an installed player has it in
// <prefix>/lib/velmo.
std::string usualModulePath() {
    const std::string folder = executableFolder();
    const std::string beside = folder + "/" + kDecoderModuleFile;
    std::error_code error;
    // The module beside the executable wins. The installed path is returned without checking that
    // it exists, so a missing file shows up as the dlopen error.
    if (std::filesystem::exists(beside, error))
        return beside;
    return std::filesystem::weakly_canonical(folder + "/../lib/velmo", error).string() + "/" +
           kDecoderModuleFile;
}

DecoderOptions optionsForBackend() {
    // Both load paths pass the same options: the interface version, whether tracing is on, and the
    // legacy tag text decoder.
    return DecoderOptions{kDecoderInterfaceVersion, TraceEnabled(), &DecodeLegacyTagTextInto};
}

}  // namespace

void RegisterBuiltInDecoder(DecoderEntryPoint entry) {
    // Release pairs with the acquire loads in load() and extraFormatPatterns, so a registration
    // made before main is seen by whichever thread loads first.
    builtInDecoder.store(entry, std::memory_order_release);
}

DecoderLoader::DecoderLoader(std::optional<std::string> folder) : folder_(std::move(folder)) {}

DecoderLoader& DecoderLoader::Shared() {
    static DecoderLoader loader;
    return loader;
}

std::string DecoderLoader::modulePath() const {
    return folder_ ? *folder_ + "/" + kDecoderModuleFile : usualModulePath();
}

const DecoderBackend* DecoderLoader::backend() {
    // If load() throws, call_once leaves the flag unset and the next caller tries again.
    std::call_once(once_, [this] { load(); });
    return backend_;
}

std::string DecoderLoader::error() const {
    return settled() ? error_ : std::string();
}

void DecoderLoader::load() {
    const auto started = std::chrono::steady_clock::now();
    const DecoderOptions options = optionsForBackend();
    // A loader given a folder ignores the registered decoder and always uses that folder's module.
    DecoderEntryPoint builtIn = folder_ ? nullptr : builtInDecoder.load(std::memory_order_acquire);
    if (builtIn) {
        backend_ = builtIn(&options);
        // The built-in path relies on its entry point's own version check; its table is not
        // checked field by field as loadModule's is.
        if (!backend_)
            error_ = "the decoder linked into the program refused this interface";
    } else {
        backend_ = loadModule(modulePath());
    }
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count();
    // One trace line either way, e.g. "decoder ready in 850 us", or "no decoder: " followed by the
    // reason.
    Trace("audio", backend_ ? "decoder ready in " + std::to_string(micros) + " us"
                            : "no decoder: " + error_);
    // Set last, so a reader that sees true also sees backend_ and error_ complete.
    settled_.store(true, std::memory_order_release);
}

const DecoderBackend* DecoderLoader::loadModule(const std::string& path) {
    // The module stays loaded for the rest of the process: decoders made by it may live
    // until the end, and FFmpeg does not expect to be unloaded.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        error_ = why ? why : "cannot load " + path;
        return nullptr;
    }
    auto entry = reinterpret_cast<DecoderEntryPoint>(::dlsym(handle, kDecoderEntryName));
    if (!entry) {
        error_ = path + " is not the player's decoder module";
        return nullptr;
    }
    const DecoderOptions options = optionsForBackend();
    const DecoderBackend* backend = entry(&options);
    // Every function pointer is checked here, so the forwarding methods below call through without
    // testing them.
    if (!backend || backend->interfaceVersion != kDecoderInterfaceVersion || !backend->open ||
        !backend->hasDemuxer || !backend->readTags || !backend->readCoverArt ||
        !backend->readExtras) {
        error_ = path + " belongs to another build of the player";
        return nullptr;
    }
    return backend;
}

std::unique_ptr<Decoder> DecoderLoader::open(std::unique_ptr<ByteSource> source, int outputRate,
                                             const Decoder::Limits& limits, AudioError& error) {
    const DecoderBackend* decoder = backend();
    // With no backend, Codec is reported before the source is looked at, so a null source then
    // also yields Codec.
    if (!decoder) {
        error = AudioError::Codec;
        return nullptr;
    }
    if (!source) {
        error = AudioError::FileOpen;
        return nullptr;
    }
    return decoder->open(std::move(source), outputRate, limits, error);
}

bool DecoderLoader::readTags(const std::string& fileName, bool withProperties, FileTags& tags) {
    // Cleared before the wait, so `tags` is empty after any false return, whether the module is
    // missing or the read failed.
    tags = FileTags();
    const DecoderBackend* decoder = backend();
    return decoder && decoder->readTags(fileName.c_str(), withProperties, tags);
}

bool DecoderLoader::readCoverArt(const std::string& fileName, std::size_t maxBytes,
                                 std::string& bytes, std::string& mimeType) {
    bytes.clear();
    mimeType.clear();
    const DecoderBackend* decoder = backend();
    return decoder && decoder->readCoverArt(fileName.c_str(), maxBytes, bytes, mimeType);
}

bool DecoderLoader::readExtras(const std::string& fileName, bool withProperties, FileTags& tags,
                               FileExtras& extras) {
    tags = FileTags();
    extras = FileExtras();
    const DecoderBackend* decoder = backend();
    return decoder && decoder->readExtras(fileName.c_str(), withProperties, tags, extras);
}

std::string DecoderLoader::extraFormatPatterns() {
    // A decoder linked into the program is ready at once: nothing to read or map.
    if (!folder_ && builtInDecoder.load(std::memory_order_acquire))
        backend();
    if (!settled())
        return ExtraFormatPatterns([](const char*) { return true; });
    const DecoderBackend* decoder = backend_;
    // After a failed load, decoder is null and the result is "", leaving only the filter's fixed
    // list.
    return ExtraFormatPatterns(
        [decoder](const char* demuxer) { return decoder && decoder->hasDemuxer(demuxer); });
}

}  // namespace velmo
