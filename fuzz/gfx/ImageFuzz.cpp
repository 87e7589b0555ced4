// The skin image loading path: arbitrary bytes through the PNG and BMP decoders and into a
// bitmap. Decoding must never crash or read out of bounds, and a decoded image must be as
// large as it says.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/gfx/ImageDecoding.h"
#include "core/gfx/TDDBitmap32.h"

namespace {

void Load(const velmo::DecodeResult& result) {
    if (!result.image) {
        if (result.error.empty())
            __builtin_trap();  // a failure must say why
        return;
    }
    const velmo::DecodedImage& image = *result.image;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        __builtin_trap();
    velmo::TDDBitmap32 bitmap;
    bitmap.Assign(image);
    velmo::TDDBitmap32 target(16, 16);
    bitmap.DrawTo(target, -3, -3, bitmap.Bounds());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Load(velmo::DecodePng(bytes));
    Load(velmo::DecodeBmp(bytes));
    return 0;
}
