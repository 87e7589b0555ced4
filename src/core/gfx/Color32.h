#pragma once
// Colours of the skinned drawing: TColor32 is a pixel of a TDDBitmap32 (0xAARRGGBB,
// straight alpha), TColor is the colour value skins and labels speak (0x00BBGGRR, or a
// system colour when the top bit is set). The helpers convert between the two.

#include <cstdint>

namespace velmo {

using TColor32 = std::uint32_t;
using TColor = std::uint32_t;

// System colours are written as 0x80000000 | index; the index follows the classic table
// (COLOR_BTNFACE is 15).
constexpr TColor kSystemColorFlag = 0x80000000u;
constexpr TColor clBtnFace = kSystemColorFlag | 15u;
constexpr TColor clWindow = kSystemColorFlag | 5u;
constexpr TColor clWindowText = kSystemColorFlag | 8u;

// The RGB value (0x00BBGGRR) of a colour: a system colour is looked up in the desktop's
// classic default scheme, any other value comes back without its top byte.
TColor ResolveColor(TColor color);

// 0x00BBGGRR (system colours resolved first) -> 0xFFRRGGBB.
TColor32 ColorToColor32(TColor color);
// 0xAARRGGBB -> 0x00BBGGRR; the alpha is dropped.
TColor Color32ToColor(TColor32 color);

constexpr int Clamp(int value, int lo, int hi) {
    if (value < lo)
        return lo;
    return value < hi ? value : hi;
}

constexpr std::uint32_t AlphaOf(TColor32 color) {
    return color >> 24;
}
constexpr std::uint32_t RedOf(TColor32 color) {
    return (color >> 16) & 0xFFu;
}
constexpr std::uint32_t GreenOf(TColor32 color) {
    return (color >> 8) & 0xFFu;
}
constexpr std::uint32_t BlueOf(TColor32 color) {
    return color & 0xFFu;
}

constexpr TColor32 WithAlpha(TColor32 color, int alpha) {
    return (color & 0x00FFFFFFu) | (static_cast<std::uint32_t>(Clamp(alpha, 0, 255)) << 24);
}

constexpr TColor32 Color32(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                           std::uint32_t a = 255) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace velmo
