#include "core/gfx/Color32.h"

#include <array>

namespace velmo {

namespace {

constexpr TColor Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | (g << 8) | (b << 16);
}

// The default desktop scheme's colours, by system colour index. Linux has no such table;
// these values keep skins that name a system colour looking as their authors saw them.
constexpr std::array<TColor, 31> kSystemColors = {
    Rgb(200, 200, 200),  // scroll bar
    Rgb(0, 0, 0),        // desktop
    Rgb(153, 180, 209),  // active caption
    Rgb(191, 205, 219),  // inactive caption
    Rgb(240, 240, 240),  // menu
    Rgb(255, 255, 255),  // window
    Rgb(100, 100, 100),  // window frame
    Rgb(0, 0, 0),        // menu text
    Rgb(0, 0, 0),        // window text
    Rgb(0, 0, 0),        // caption text
    Rgb(180, 180, 180),  // active border
    Rgb(244, 247, 252),  // inactive border
    Rgb(171, 171, 171),  // application workspace
    Rgb(51, 153, 255),   // highlight
    Rgb(255, 255, 255),  // highlight text
    Rgb(240, 240, 240),  // button face
    Rgb(160, 160, 160),  // button shadow
    Rgb(109, 109, 109),  // grey text
    Rgb(0, 0, 0),        // button text
    Rgb(67, 78, 84),     // inactive caption text
    Rgb(255, 255, 255),  // button highlight
    Rgb(105, 105, 105),  // 3D dark shadow
    Rgb(227, 227, 227),  // 3D light
    Rgb(0, 0, 0),        // info text
    Rgb(255, 255, 225),  // info background
    Rgb(0, 0, 0),        // (unused index)
    Rgb(0, 102, 204),    // hot-tracked item
    Rgb(185, 209, 234),  // gradient active caption
    Rgb(215, 228, 242),  // gradient inactive caption
    Rgb(51, 153, 255),   // menu highlight
    Rgb(240, 240, 240),  // menu bar
};

}  // namespace

TColor ResolveColor(TColor color) {
    if ((color & kSystemColorFlag) == 0)
        return color & 0x00FFFFFFu;
    const std::uint32_t index = color & 0xFFu;
    return index < kSystemColors.size() ? kSystemColors[index] : 0;
}

TColor32 ColorToColor32(TColor color) {
    const TColor rgb = ResolveColor(color);
    return Color32(rgb & 0xFFu, (rgb >> 8) & 0xFFu, (rgb >> 16) & 0xFFu);
}

TColor Color32ToColor(TColor32 color) {
    return RedOf(color) | (GreenOf(color) << 8) | (BlueOf(color) << 16);
}

}  // namespace velmo
