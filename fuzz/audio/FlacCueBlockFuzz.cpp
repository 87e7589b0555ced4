// The start of a FLAC file as found on disk: its metadata blocks, a CUESHEET among them,
// read without reading past what is there or trusting its counts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "core/audio/FlacCueBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmo::ParseFlacCueSheetBlock(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size == 0)
        return 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb"), &std::fclose);
    std::vector<velmo::CueBlockTrack> tracks;
    int rate = 0;
    velmo::ReadFlacCueSheet(file.get(), tracks, rate);
    return 0;
}
