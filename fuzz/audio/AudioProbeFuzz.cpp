// Files from outside as the player meets them: the decoder probes the container and
// decodes a little, and the tag reader reads the tags, the full way and the quick one. The first byte picks the file's
// extension (the tag library goes by it); the rest is the file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/audio/AudioLayer.h"
#include "core/audio/AudioTagReader.h"
#include "core/audio/Decoder.h"
#include "core/audio/FileSource.h"

namespace {

constexpr const char* kExtensions[] = {".mp3", ".wav", ".flac", ".ogg", ".m4a",  ".wma",
                                       ".ape", ".wv",  ".aiff", ".mod", ".opus", ".xm"};

std::string writeInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/tmp/velmo-fuzz-" + std::to_string(::getpid()) +
                             kExtensions[size ? data[0] % std::size(kExtensions) : 0];
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (size > 1)
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    return path;
}

void decodeALittle(const std::string& path) {
    velmo::AudioError error = velmo::AudioError::Ok;
    velmo::Decoder::Limits limits{64 * 1024, 500'000};
    auto decoder = velmo::Decoder::open(velmo::FileSource::open(path), 44100, limits, error);
    if (!decoder)
        return;
    std::vector<float> pcm(2 * 4096);
    decoder->read(pcm.data(), 4096);
    if (decoder->seek(0.05))
        decoder->read(pcm.data(), 4096);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static velmo::AudioLayer layer;
    static velmo::AudioTagReader reader(layer);
    const std::string path = writeInput(data, size);
    decodeALittle(path);
    reader.ReadTags(path);
    // The quick reading (files added by the folder) goes to the tag library's header parsing
    // whatever the decoder thinks of the file.
    reader.ReadTagsQuick(path);
    ::unlink(path.c_str());
    return 0;
}
