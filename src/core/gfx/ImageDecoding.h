#pragma once
// Decoders for the skin images: PNG through libpng and BMP through a plain reader of
// ours. Both turn outside bytes into straight-alpha TColor32 pixels, top row first, and
// never throw: a file they cannot read gives an error text instead of an image.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gfx/Color32.h"

namespace velmo {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<TColor32> pixels;  // width * height, row after row
};

struct DecodeResult {
    std::optional<DecodedImage> image;
    std::string error;  // set when image is empty
};

// Skin images are a few hundred pixels wide; anything beyond these limits is refused
// before memory is reserved for it.
constexpr int kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 16LL * 1024 * 1024;

// PNG: colour channels as stored (no gamma or colour-key processing); the alpha channel
// of a grey+alpha or RGBA image is kept, every other image is opaque (a palette's or a
// colour key's transparency is not used). 16-bit samples keep their high byte.
DecodeResult DecodePng(std::string_view bytes);

// BMP: uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel and bit-field masks, bottom-up
// or top-down. The result is always opaque.
DecodeResult DecodeBmp(std::string_view bytes);

}  // namespace velmo
