// Loading skin images: PNG (written here with libpng) and BMP (bytes assembled here),
// through the decoders and through TDDBitmap32::LoadFromFile.

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "core/gfx/GfxError.h"
#include "core/gfx/ImageDecoding.h"
#include "core/gfx/TDDBitmap32.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {

// Encodes `pixels` (in the layout `format` says) as a PNG. For colour-mapped formats
// `colormap` holds RGBA entries.
std::string EncodePng(int w, int h, png_uint_32 format, const std::vector<unsigned char>& pixels,
                      const std::vector<unsigned char>& colormap = {}) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 4);
    png_alloc_size_t size = 0;
    const void* map = colormap.empty() ? nullptr : colormap.data();
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, map));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, map));
    out.resize(size);
    return out;
}

void PutLe(std::string& s, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BMP with a 40-byte info header; `extra` (masks or colour table) sits between the
// header and the rows.
std::string MakeBmp(int w, int h, int bits, std::uint32_t compression, const std::string& extra,
                    const std::string& rows) {
    std::string s(54, '\0');
    s[0] = 'B';
    s[1] = 'M';
    PutLe(s, 2, static_cast<std::uint32_t>(54 + extra.size() + rows.size()), 4);
    PutLe(s, 10, static_cast<std::uint32_t>(54 + extra.size()), 4);
    PutLe(s, 14, 40, 4);
    PutLe(s, 18, static_cast<std::uint32_t>(w), 4);
    PutLe(s, 22, static_cast<std::uint32_t>(h), 4);
    PutLe(s, 26, 1, 2);
    PutLe(s, 28, static_cast<std::uint32_t>(bits), 2);
    PutLe(s, 30, compression, 4);
    return s + extra + rows;
}

}  // namespace

TEST(PngDecoding, AlphaIsKeptOnlyForImagesWithAnAlphaChannel) {
    struct Case {
        const char* what;
        std::string png;
        TColor32 first, second;
    } cases[] = {
        {"rgba", EncodePng(2, 1, PNG_FORMAT_RGBA, {255, 0, 0, 128, 1, 2, 3, 0}), 0x80FF0000,
         0x00010203},
        {"rgb", EncodePng(2, 1, PNG_FORMAT_RGB, {10, 20, 30, 40, 50, 60}), 0xFF0A141E, 0xFF28323C},
        {"grey", EncodePng(2, 1, PNG_FORMAT_GRAY, {0, 200}), 0xFF000000, 0xFFC8C8C8},
        {"grey+alpha", EncodePng(2, 1, PNG_FORMAT_GA, {100, 7, 50, 255}), 0x07646464, 0xFF323232},
        // A palette with transparent entries (tRNS) stays opaque with its colours.
        {"palette",
         EncodePng(2, 1, PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP, {1, 0},
                   {9, 8, 7, 255, 40, 50, 60, 0}),
         0xFF28323C, 0xFF090807},
    };
    for (const Case& c : cases) {
        const DecodeResult result = DecodePng(c.png);
        ASSERT_TRUE(result.image) << c.what << ": " << result.error;
        EXPECT_EQ(result.image->width, 2);
        EXPECT_EQ(result.image->height, 1);
        EXPECT_EQ(result.image->pixels[0], c.first) << c.what;
        EXPECT_EQ(result.image->pixels[1], c.second) << c.what;
    }
}

TEST(PngDecoding, BadBytesGiveAnErrorNotAnImage) {
    const std::string good = EncodePng(4, 4, PNG_FORMAT_RGBA, std::vector<unsigned char>(64, 99));
    std::string corrupt = good;
    corrupt[corrupt.find("IDAT") + 6] ^= 0x5A;  // the compressed data no longer checks out
    const std::string cases[] = {"", "not a png at all", good.substr(0, 8),
                                 good.substr(0, good.size() / 2), corrupt};
    for (const std::string& bytes : cases) {
        const DecodeResult result = DecodePng(bytes);
        EXPECT_FALSE(result.image);
        EXPECT_EQ(result.error.rfind("Invalid PNG image: ", 0), 0u) << result.error;
    }
}

TEST(BmpDecoding, CommonLayoutsAreReadOpaque) {
    // 24 bits, bottom-up, rows padded to 4 bytes: the first stored row is the bottom.
    const std::string rows24 = std::string("\x01\x02\x03\x04\x05\x06\0\0", 8) +
                               std::string("\x0A\x0B\x0C\x0D\x0E\x0F\0\0", 8);
    // 32 bits, top-down (negative height): the stored alpha is not used.
    const std::string rows32("\x11\x22\x33\x00\x44\x55\x66\x80", 8);
    // 8 bits with a two-entry table (B, G, R, reserved); index 5 is past the table.
    const std::string table8("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
    const std::string rows8("\x01\x05\0\0", 4);
    // 1 bit: bits 1 0 1 from the high end of the byte.
    const std::string table1("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
    // 16 bits with 5-6-5 bit fields: pure red, pure green.
    const std::string masks565("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00", 12);
    const std::string rows565("\x00\xF8\xE0\x07", 4);

    struct Case {
        const char* what;
        std::string bmp;
        std::vector<TColor32> pixels;
    } cases[] = {
        {"24-bit",
         MakeBmp(2, 2, 24, 0, "", rows24),
         {0xFF0C0B0A, 0xFF0F0E0D, 0xFF030201, 0xFF060504}},
        {"32-bit top-down", MakeBmp(2, -1, 32, 0, "", rows32), {0xFF332211, 0xFF665544}},
        {"8-bit", MakeBmp(2, 1, 8, 0, table8, rows8), {0xFF0000FF, 0xFF000000}},
        {"1-bit",
         MakeBmp(3, 1, 1, 0, table1, std::string("\xA0\0\0\0", 4)),
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"16-bit fields", MakeBmp(2, 1, 16, 3, masks565, rows565), {0xFFFF0000, 0xFF00FF00}},
    };
    for (const Case& c : cases) {
        const DecodeResult result = DecodeBmp(c.bmp);
        ASSERT_TRUE(result.image) << c.what << ": " << result.error;
        EXPECT_EQ(result.image->pixels, c.pixels) << c.what;
    }
}

TEST(BmpDecoding, BadBytesGiveAnErrorNotAnImage) {
    const std::string good = MakeBmp(2, 2, 24, 0, "", std::string(16, '\x7F'));
    std::string huge = good;
    PutLe(huge, 18, 100000, 4);
    std::string rle = good;
    PutLe(rle, 30, 1, 4);
    std::string oddBits = good;
    PutLe(oddBits, 28, 7, 2);
    const std::string cases[] = {
        "",  "BM",    good.substr(0, 30),   good.substr(0, good.size() - 1), huge,
        rle, oddBits, "PK" + good.substr(2)};
    for (const std::string& bytes : cases) {
        const DecodeResult result = DecodeBmp(bytes);
        EXPECT_FALSE(result.image);
        EXPECT_EQ(result.error.rfind("Invalid BMP image: ", 0), 0u) << result.error;
    }
}

TEST(BitmapLoading, ExtensionChoosesTheDecoderAndFailuresKeepTheBitmap) {
    test::TempDir dir;
    dir.write("a.PNG", EncodePng(1, 1, PNG_FORMAT_RGBA, {1, 2, 3, 4}));
    dir.write("b.bmp", MakeBmp(1, 1, 24, 0, "", std::string("\x03\x02\x01\0", 4)));
    dir.write("png-named.bmp", EncodePng(1, 1, PNG_FORMAT_RGBA, {1, 2, 3, 4}));

    TDDBitmap32 bitmap;
    int changes = 0;
    bitmap.OnChange = [&] { ++changes; };
    bitmap.LoadFromFile(dir.file("a.PNG"));
    EXPECT_EQ(bitmap.Pixel(0, 0), 0x04010203u);
    EXPECT_EQ(changes, 1);
    bitmap.LoadFromFile(dir.file("b.bmp"));
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF010203u);

    bitmap.SetSize(3, 3);
    EXPECT_THROW(bitmap.LoadFromFile(dir.file("missing.png")), GfxError);
    EXPECT_THROW(bitmap.LoadFromFile(dir.file("png-named.bmp")), GfxError);
    EXPECT_EQ(bitmap.Width(), 3);  // a failed load leaves the bitmap as it was
}
