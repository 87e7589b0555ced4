#pragma once
// Finds the decoder: the one linked into the program (registered before main runs), else
// the module velmo-decoder.so, taken from the executable's folder (the build tree), then
// from <prefix>/lib/velmo beside its bin/. The player starts loading it on a worker after
// its first paint; an open or a tag read that comes earlier waits for the load on its own
// thread. A module that is missing, foreign or of another build leaves every open failing
// with AudioError::Codec and every tag read with nothing, and the reason in error().

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "core/audio/DecoderBackend.h"

namespace velmo {

inline constexpr const char* kDecoderModuleFile = "velmo-decoder.so";

// Called by the code that links the decoder in, before any open.
void RegisterBuiltInDecoder(DecoderEntryPoint entry);

class DecoderLoader {
  public:
    // Without a folder: the registered decoder, else the module from the usual places. With
    // one: that folder's module alone.
    explicit DecoderLoader(std::optional<std::string> folder = std::nullopt);
    DecoderLoader(const DecoderLoader&) = delete;
    DecoderLoader& operator=(const DecoderLoader&) = delete;

    // The one Decoder::open uses.
    static DecoderLoader& Shared();

    // Loads on the first call, on the calling thread; later calls wait for that load.
    // Never on the main thread: loading reads and maps libraries. Null when unusable.
    const DecoderBackend* backend();
    // Whether loading has ended, either way (never waits).
    bool settled() const { return settled_.load(std::memory_order_acquire); }
    // Why there is no decoder ("" while loading or when there is one).
    std::string error() const;
    // Where the module is looked for (also when the registered decoder is used).
    std::string modulePath() const;

    std::unique_ptr<Decoder> open(std::unique_ptr<ByteSource> source, int outputRate,
                                  const Decoder::Limits& limits, AudioError& error);
    // The file's tags (see DecoderBackend::readTags); false, with `tags` empty, when the
    // tag library cannot read them or there is no usable module. Waits as open does.
    bool readTags(const std::string& fileName, bool withProperties, FileTags& tags);
    // The file's embedded picture (see DecoderBackend::readCoverArt). Waits as open does.
    bool readCoverArt(const std::string& fileName, std::size_t maxBytes, std::string& bytes,
                      std::string& mimeType);
    // The same with the file's extras (see DecoderBackend::readExtras).
    bool readExtras(const std::string& fileName, bool withProperties, FileTags& tags,
                    FileExtras& extras);
    // The open-file filter's extra patterns. Never waits for the module: before it has
    // loaded every container the decoder may accept is listed, afterwards those it has.
    std::string extraFormatPatterns();

  private:
    void load();
    const DecoderBackend* loadModule(const std::string& path);

    const std::optional<std::string> folder_;
    std::once_flag once_;
    std::atomic<bool> settled_{false};
    const DecoderBackend* backend_ = nullptr;  // written before settled_
    std::string error_;                        // written before settled_
};

}  // namespace velmo
