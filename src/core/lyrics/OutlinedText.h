#pragma once
// The desktop lyric letters' colouring: from the letters' coverage (one byte a pixel, as
// a text renderer leaves it) to outlined letters filled with a mirrored vertical
// gradient. The outline is the letters grown by a 1.5-pixel round pen, which is what a
// 3-pixel pen stroked along the outline shows outside the letters once they are filled;
// growing the coverage costs a few operations a pixel where stroking the outline path
// would cost a hundred times more.

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmo {

// Straight ARGB colours (0xAARRGGBB) in, premultiplied ARGB pixels out.
//
// The gradient's colour at pixel row `y` (sampled at the pixel's centre): `begin` at
// `origin`, `end` one `period` further down, `begin` again one more period down, and so
// on both ways.
std::uint32_t MirroredGradientAt(int y, int origin, int period, std::uint32_t begin,
                                 std::uint32_t end);

// `coverage` holds one byte a pixel, rows `coverageStride` bytes apart; `out` premultiplied
// ARGB pixels, rows `outStride` pixels apart; `rowColours` one fill colour a row. Each
// pixel is the fill over the outline colour, by coverage. `penSteps` 1.5-pixel pens make
// the outline: 1 at the screen's own scale, more where letters are drawn with more pixels
// a unit (2 at twice the scale reaches 3 pixels, as 1.5 units).
void ComposeOutlinedText(const std::uint8_t* coverage, std::size_t coverageStride, int width,
                         int height, std::span<const std::uint32_t> rowColours,
                         std::uint32_t outline, std::uint32_t* out, std::size_t outStride,
                         int penSteps = 1);

}  // namespace velmo
