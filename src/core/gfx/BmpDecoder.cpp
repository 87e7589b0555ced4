// A plain reader for Windows bitmap files: the file header, a core or info header (any of
// its later, longer versions), the colour table or bit-field masks, and uncompressed rows.
// Every size and offset is checked against the bytes present before it is used.

#include <bit>
#include <cstdint>

#include "core/gfx/ImageDecoding.h"

namespace velmo {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiAlphaBitFields = 6;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Little-endian reads from the file bytes. The accessors do no checking of their own, so callers
// test has() first. has() compares count with size - offset only after checking offset, so a huge
// offset plus count cannot wrap around.
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    bool has(std::size_t offset, std::size_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    std::uint32_t u8(std::size_t offset) const {
        return static_cast<unsigned char>(bytes_[offset]);
    }
    std::uint32_t u16(std::size_t offset) const { return u8(offset) | (u8(offset + 1) << 8); }
    std::uint32_t u32(std::size_t offset) const { return u16(offset) | (u16(offset + 2) << 16); }
    const unsigned char* at(std::size_t offset) const {
        return reinterpret_cast<const unsigned char*>(bytes_.data()) + offset;
    }

  private:
    std::string_view bytes_;
};

// One colour channel described by a bit mask, widened to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maxValue = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (mask == 0)
            return;
        // With mask 0x03E0, shift is 5, 5 bits are set and maxValue is 31. A raw value of 31 then
        // reads as 255, and 16 reads as 16 * 255 / 31 = 131.
        shift = std::countr_zero(mask);
        const int bits = std::popcount(mask >> shift);
        maxValue = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    }
    std::uint32_t read(std::uint32_t value) const {
        if (mask == 0)
            return 0;
        // The 64-bit product keeps v * 255 from overflowing when the mask covers many bits.
        const std::uint64_t v = (value & mask) >> shift;
        return static_cast<std::uint32_t>(v * 255u / maxValue);
    }
};

// Holds everything ReadLayout and ReadColourLayout learn from the headers. stride is the padded
// length of one row in bytes. paletteEntrySize is 4 unless a core header sets it to 3.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::size_t headerSize = 0;
    std::size_t paletteOffset = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t paletteCount = 0;
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;
    Channel red, green, blue;
};

DecodeResult Failure(const char* reason) {
    return {std::nullopt, std::string("Invalid BMP image: ") + reason};
}

// Reads the headers into `layout`; returns an error text or nullptr.
const char* ReadLayout(const ByteReader& in, BmpLayout& layout) {
    // Requires the 14-byte file header plus the 4-byte size field of the following header before
    // any field is read.
    if (!in.has(0, kFileHeaderSize + 4) || in.u8(0) != 'B' || in.u8(1) != 'M')
        return "not a BMP file";
    // pixelOffset is taken as stored. ReadColourLayout later checks it, together with stride *
    // height, against the bytes present.
    layout.pixelOffset = in.u32(10);
    layout.headerSize = in.u32(kFileHeaderSize);
    if (!in.has(kFileHeaderSize, layout.headerSize))
        return "truncated header";
    long long height = 0;
    // A core header stores width and height as unsigned 16-bit values, so such images are never
    // top-down.
    if (layout.headerSize == kCoreHeaderSize) {
        layout.width = static_cast<int>(in.u16(18));
        height = in.u16(20);
        layout.bitCount = static_cast<int>(in.u16(24));
        layout.paletteEntrySize = 3;
    } else if (layout.headerSize >= kInfoHeaderSize) {
        // Longer headers store signed 32-bit width and height, and a negative height marks a
        // top-down file.
        layout.width = static_cast<std::int32_t>(in.u32(18));
        height = static_cast<std::int32_t>(in.u32(22));
        layout.bitCount = static_cast<int>(in.u16(28));
        layout.compression = in.u32(30);
        layout.paletteCount = in.u32(46);
    } else {
        return "unknown header";
    }
    layout.topDown = height < 0;
    // height is a long long, so negating the most negative 32-bit value does not overflow.
    height = height < 0 ? -height : height;
    if (layout.width <= 0 || height <= 0)
        return "empty image";
    // The product is taken in long long. For example, 16384 x 16384 passes both side checks, but
    // its 268435456 pixels exceed kMaxImagePixels.
    if (layout.width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<long long>(layout.width) * height > kMaxImagePixels)
        return "image too large";
    layout.height = static_cast<int>(height);
    return nullptr;
}

const char* ReadColourLayout(const ByteReader& in, BmpLayout& layout) {
    const int bits = layout.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "unsupported bit count";
    const bool bitFields =
        layout.compression == kBiBitFields || layout.compression == kBiAlphaBitFields;
    // Only unpacked data is accepted: RGB at any bit count, or bit fields at 16 and 32 bits.
    if (layout.compression != kBiRgb && !(bitFields && (bits == 16 || bits == 32)))
        return "unsupported compression";

    std::size_t afterHeader = kFileHeaderSize + layout.headerSize;
    if (bitFields) {
        // A plain info header has the masks after it; the longer headers carry them inside.
        const std::size_t masksAt = kFileHeaderSize + kInfoHeaderSize;
        if (!in.has(masksAt, 12))
            return "truncated masks";
        layout.red = Channel(in.u32(masksAt));
        layout.green = Channel(in.u32(masksAt + 4));
        layout.blue = Channel(in.u32(masksAt + 8));
        // After a plain 40-byte header the masks sit between the header and the colour table, so
        // the table starts past them: 12 bytes, or 16 with alpha bit fields.
        if (layout.headerSize == kInfoHeaderSize)
            afterHeader += layout.compression == kBiAlphaBitFields ? 16 : 12;
    } else if (bits == 16) {
        // Default 16-bit layout with 5 bits per channel. The top bit is ignored.
        layout.red = Channel(0x7C00);
        layout.green = Channel(0x03E0);
        layout.blue = Channel(0x001F);
    } else if (bits == 32) {
        // The default 32-bit masks ignore the top byte, so the result stays opaque.
        layout.red = Channel(0x00FF0000);
        layout.green = Channel(0x0000FF00);
        layout.blue = Channel(0x000000FF);
    }

    layout.paletteOffset = afterHeader;
    if (bits <= 8) {
        // A palette count of 0, or one larger than the bit count allows, means a full table. For
        // example, 8 bits gives 256 entries.
        const std::size_t full = std::size_t{1} << bits;
        if (layout.paletteCount == 0 || layout.paletteCount > full)
            layout.paletteCount = full;
        // A table cut short by the pixel data keeps only the entries that are present.
        const std::size_t end = layout.pixelOffset > afterHeader ? layout.pixelOffset : afterHeader;
        // If pixelOffset lies at or before the end of the header, room is 0 and every index later
        // reads as black.
        const std::size_t room = (end - afterHeader) / layout.paletteEntrySize;
        if (layout.paletteCount > room)
            layout.paletteCount = room;
        if (!in.has(afterHeader, layout.paletteCount * layout.paletteEntrySize))
            return "truncated colour table";
    } else {
        layout.paletteCount = 0;
    }

    // Rows are padded to whole 32-bit words. Width 10 at 24 bits is 240 bits, and (240 + 31) / 32
    // * 4 = 32 bytes.
    layout.stride = (static_cast<std::size_t>(layout.width) * bits + 31) / 32 * 4;
    // ReadLayout bounds width and height, which keeps stride * height far below the size_t range.
    if (!in.has(layout.pixelOffset, layout.stride * layout.height))
        return "truncated pixel data";
    return nullptr;
}

TColor32 PaletteColour(const ByteReader& in, const BmpLayout& layout, std::uint32_t index) {
    // An index beyond the entries present, for example in a clipped table, gives opaque black
    // instead of reading past the table.
    if (index >= layout.paletteCount)
        return Color32(0, 0, 0);
    const std::size_t at = layout.paletteOffset + index * layout.paletteEntrySize;
    // Entries are stored blue, green, red. The fourth byte of info-header entries is skipped.
    return Color32(in.u8(at + 2), in.u8(at + 1), in.u8(at));
}

TColor32 PixelAt(const ByteReader& in, const BmpLayout& layout, const unsigned char* row, int x) {
    switch (layout.bitCount) {
        case 1:
            // Pixels are packed from the most significant bit first. x = 9 reads bit 6 of byte 1.
            return PaletteColour(in, layout, (row[x >> 3] >> (7 - (x & 7))) & 1u);
        case 4:
            // Even x takes the high nibble and odd x the low one.
            return PaletteColour(in, layout, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu);
        case 8:
            return PaletteColour(in, layout, row[x]);
        case 16: {
            const std::uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
            return Color32(layout.red.read(v), layout.green.read(v), layout.blue.read(v));
        }
        case 24:
            return Color32(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        default: {
            const unsigned char* p = row + 4 * x;
            const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
            return Color32(layout.red.read(v), layout.green.read(v), layout.blue.read(v));
        }
    }
}

}  // namespace

// Both header passes must succeed before any pixel memory is reserved. Output is top row first, so
// for a bottom-up file output row y comes from file row height - 1 - y.
DecodeResult DecodeBmp(std::string_view bytes) {
    const ByteReader in(bytes);
    BmpLayout layout;
    if (const char* error = ReadLayout(in, layout))
        return Failure(error);
    if (const char* error = ReadColourLayout(in, layout))
        return Failure(error);

    DecodedImage image;
    image.width = layout.width;
    image.height = layout.height;
    image.pixels.resize(static_cast<std::size_t>(layout.width) * layout.height);
    for (int y = 0; y < layout.height; ++y) {
        const int fileRow = layout.topDown ? y : layout.height - 1 - y;
        // Stays inside the range ReadColourLayout checked, since the last row ends at pixelOffset
        // + stride * height.
        const unsigned char* row = in.at(layout.pixelOffset + fileRow * layout.stride);
        TColor32* out = image.pixels.data() + static_cast<std::size_t>(y) * layout.width;
        for (int x = 0; x < layout.width; ++x)
            out[x] = PixelAt(in, layout, row, x);
    }
    return {std::move(image), {}};
}

}  // namespace velmo
