// PNG decoding with libpng. libpng reports errors by longjmp; every libpng call that can
// fail runs inside RunGuarded, whose frame holds the setjmp and nothing with a destructor,
// so the jump never skips a C++ object. All storage is owned by the caller's frame.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/gfx/ImageDecoding.h"

namespace velmo {

namespace {

// Holds the read position in the caller's bytes and the last libpng error text. libpng gets this
// object both as its error pointer and as its io pointer.
struct PngSource {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    char message[160] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    // The message is copied before jumping back to the setjmp in RunGuarded. snprintf truncates it
    // to fit the buffer and terminates it.
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Written as a subtraction so that position + length cannot wrap. position only grows by
    // lengths already checked, so size - position never underflows.
    if (length > source->size - source->position)
        png_error(png, "unexpected end of file");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

// Runs `step` (libpng calls only) and reports whether it finished without a libpng error.
template <typename Step>
[[gnu::noinline]] bool RunGuarded(png_structp png, const Step& step) {
    // noinline keeps this frame, and the setjmp in it, apart from the caller's objects. step must
    // not create objects with destructors, because png_error jumps straight back here.
    if (setjmp(png_jmpbuf(png)))
        return false;
    step();
    return true;
}

class PngReadHandle {
  public:
    // info_ is created only when png_ exists, and valid() requires both.
    explicit PngReadHandle(PngSource& source) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning);
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
    }
    // Passes no info pointer when info_ was never created.
    ~PngReadHandle() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngReadHandle(const PngReadHandle&) = delete;
    PngReadHandle& operator=(const PngReadHandle&) = delete;

    bool valid() const { return png_ != nullptr && info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;  // of the source samples, before the transforms
    int colorType = 0;
    std::size_t rowBytes = 0;  // after the transforms
};

DecodeResult Failure(const std::string& reason) {
    return {std::nullopt, "Invalid PNG image: " + reason};
}

// A grey sample of fewer than 8 bits, spread over 0 .. 255.
std::uint32_t ScaleGrey(std::uint32_t value, int bitDepth) {
    if (bitDepth >= 8)
        return value;
    // A 2-bit sample of 2 becomes 2 * 255 / 3 = 170.
    return value * 255u / ((1u << bitDepth) - 1u);
}

// Reads a row after the transforms. Grey and palette samples take one byte each, because packing
// spreads sub-byte samples and strip_16 keeps only the high byte of 16-bit ones.
void ConvertRow(const PngHeader& header, const png_byte* in, const png_color* palette,
                int paletteSize, TColor32* out) {
    for (png_uint_32 x = 0; x < header.width; ++x) {
        switch (header.colorType) {
            case PNG_COLOR_TYPE_GRAY: {
                const std::uint32_t g = ScaleGrey(in[x], header.bitDepth);
                out[x] = Color32(g, g, g);
                break;
            }
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                // The grey byte is copied into all three colour channels, and the following byte
                // is the alpha.
                out[x] = Color32(in[2 * x], in[2 * x], in[2 * x], in[2 * x + 1]);
                break;
            case PNG_COLOR_TYPE_RGB:
                out[x] = Color32(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
                break;
            case PNG_COLOR_TYPE_RGB_ALPHA:
                out[x] = Color32(in[4 * x], in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]);
                break;
            case PNG_COLOR_TYPE_PALETTE: {
                const int index = in[x];
                // An index past the entries of the PLTE chunk gives opaque black.
                out[x] = index < paletteSize ? Color32(palette[index].red, palette[index].green,
                                                       palette[index].blue)
                                             : Color32(0, 0, 0);
                break;
            }
            default:
                out[x] = Color32(0, 0, 0);
        }
    }
}

}  // namespace

DecodeResult DecodePng(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The eight-byte signature is checked before any libpng state is created.
    if (bytes.size() < 8 || png_sig_cmp(data, 0, 8) != 0)
        return Failure("not a PNG file");

    PngSource source;
    source.data = data;
    source.size = bytes.size();
    PngReadHandle handle(source);
    if (!handle.valid())
        return Failure("out of memory");
    png_structp png = handle.png();
    png_infop info = handle.info();
    png_set_read_fn(png, &source, ReadFromMemory);
    // libpng refuses wider or taller images while it reads the header.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);

    PngHeader header;
    // bitDepth is read before the transforms, so it keeps the source depth. rowBytes is read after
    // png_read_update_info, so it reflects the transforms.
    const bool headerRead = RunGuarded(png, [&] {
        png_read_info(png, info);
        header.width = png_get_image_width(png, info);
        header.height = png_get_image_height(png, info);
        header.bitDepth = png_get_bit_depth(png, info);
        header.colorType = png_get_color_type(png, info);
        // Only sample-size transforms: colours stay as stored and tRNS stays unused.
        if (header.bitDepth == 16)
            png_set_strip_16(png);
        if (header.bitDepth < 8)
            png_set_packing(png);
        // For interlaced files, png_read_image combines the passes into full rows.
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        header.rowBytes = png_get_rowbytes(png, info);
    });
    // source.message holds the text that OnPngError wrote.
    if (!headerRead)
        return Failure(source.message);
    // Each side is at most kMaxImageSide here, but their product can still exceed kMaxImagePixels,
    // as 16384 x 16384 would.
    if (static_cast<long long>(header.width) * header.height > kMaxImagePixels)
        return Failure("image too large");

    png_colorp palette = nullptr;
    int paletteSize = 0;
    // Palette images need a PLTE chunk, and png_get_PLTE returns that flag only when the chunk was
    // read.
    if (header.colorType == PNG_COLOR_TYPE_PALETTE &&
        png_get_PLTE(png, info, &palette, &paletteSize) != PNG_INFO_PLTE)
        return Failure("missing palette");

    // raw holds the whole image and rows points into it. Both live in this frame, so every return
    // path frees them, and the guarded read only fills them.
    std::vector<png_byte> raw(header.rowBytes * header.height);
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = raw.data() + y * header.rowBytes;
    if (!RunGuarded(png, [&] { png_read_image(png, rows.data()); }))
        return Failure(source.message);

    DecodedImage image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.pixels.resize(static_cast<std::size_t>(header.width) * header.height);
    // ConvertRow switches on the source colour type while reading data at the transformed depth.
    for (png_uint_32 y = 0; y < header.height; ++y)
        ConvertRow(header, rows[y], palette, paletteSize,
                   image.pixels.data() + static_cast<std::size_t>(y) * header.width);
    return {std::move(image), {}};
}

}  // namespace velmo
