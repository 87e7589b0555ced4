#include "core/lyrics/OutlinedText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmo {

namespace {

std::uint32_t Channel(std::uint32_t c, int shift) {
    return (c >> shift) & 0xFFu;
}

// a * b / 255, rounded.
std::uint32_t Mul255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// How far a 1.5-pixel pen reaches past the letters, from the coverage of the pixels
// around: a covered side neighbour brings this pixel to its own coverage plus half a
// pixel, a diagonal one (1.41 away) plus a tenth, one two pixels away minus half.
std::uint32_t Side(std::uint32_t c) {
    return c ? std::min(255u, c + 128) : 0;
}
std::uint32_t Diagonal(std::uint32_t c) {
    return c ? std::min(255u, c + 23) : 0;
}
std::uint32_t Far(std::uint32_t c) {
    return c > 128 ? c - 128 : 0;
}

}  // namespace

std::uint32_t MirroredGradientAt(int y, int origin, int period, std::uint32_t begin,
                                 std::uint32_t end) {
    if (period <= 0)
        return begin;
    const double u = std::abs((y + 0.5 - origin) / period);
    const double phase = std::fmod(u, 2.0);
    const double t = phase <= 1.0 ? phase : 2.0 - phase;
    std::uint32_t c = 0;
    for (int shift : {0, 8, 16, 24}) {
        const double v = Channel(begin, shift) +
                         (double(Channel(end, shift)) - double(Channel(begin, shift))) * t;
        c |= static_cast<std::uint32_t>(std::lround(v)) << shift;
    }
    return c;
}

namespace {

// The pen's coverage at every pixel of a `width` × `height` coverage map: the letters
// grown by 1.5 pixels (see Side, Diagonal, Far).
void GrowByPen(const std::uint8_t* coverage, std::size_t coverageStride, std::size_t w,
               std::size_t h, std::vector<std::uint8_t>& pen) {
    const auto at = [&](std::size_t x, std::size_t y) -> std::uint32_t {
        return coverage[y * coverageStride + x];
    };
    // Per row: the larger coverage one pixel either side, and two pixels either side.
    thread_local std::vector<std::uint8_t> near, far;
    near.resize(w * h);
    far.resize(w * h);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* g = coverage + y * coverageStride;
        std::uint8_t* n = near.data() + y * w;
        std::uint8_t* f = far.data() + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            n[x] = std::max(x > 0 ? g[x - 1] : 0, x + 1 < w ? g[x + 1] : 0);
            f[x] = std::max(x > 1 ? g[x - 2] : 0, x + 2 < w ? g[x + 2] : 0);
        }
    }
    pen.resize(w * h);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* n = near.data() + y * w;
        const std::uint8_t* f = far.data() + y * w;
        std::uint8_t* p = pen.data() + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t cover = at(x, y);
            std::uint32_t sides = n[x], diagonals = 0, fars = f[x];
            if (y > 0) {
                sides = std::max<std::uint32_t>(sides, at(x, y - 1));
                diagonals = n[x - w];
            }
            if (y + 1 < h) {
                sides = std::max<std::uint32_t>(sides, at(x, y + 1));
                diagonals = std::max<std::uint32_t>(diagonals, n[x + w]);
            }
            if (y > 1)
                fars = std::max<std::uint32_t>(fars, at(x, y - 2));
            if (y + 2 < h)
                fars = std::max<std::uint32_t>(fars, at(x, y + 2));
            p[x] = static_cast<std::uint8_t>(
                std::max({cover, Side(sides), Diagonal(diagonals), Far(fars)}));
        }
    }
}

}  // namespace

void ComposeOutlinedText(const std::uint8_t* coverage, std::size_t coverageStride, int width,
                         int height, std::span<const std::uint32_t> rowColours,
                         std::uint32_t outline, std::uint32_t* out, std::size_t outStride,
                         int penSteps) {
    if (width <= 0 || height <= 0)
        return;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // A wider pen is the 1.5-pixel one applied again to what it grew: growing a shape by
    // two discs grows it by one disc of both radii.
    thread_local std::vector<std::uint8_t> pen, grown;
    GrowByPen(coverage, coverageStride, w, h, pen);
    for (int step = 1; step < penSteps; ++step) {
        grown.swap(pen);
        GrowByPen(grown.data(), w, w, h, pen);
    }
    const std::uint32_t outlineR = Channel(outline, 16), outlineG = Channel(outline, 8),
                        outlineB = Channel(outline, 0), outlineA = Channel(outline, 24);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* g = coverage + y * coverageStride;
        const std::uint8_t* p = pen.data() + y * w;
        const std::uint32_t fill = rowColours[y];
        const std::uint32_t fillR = Channel(fill, 16), fillG = Channel(fill, 8),
                            fillB = Channel(fill, 0), fillA = Channel(fill, 24);
        std::uint32_t* o = out + y * outStride;
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t cover = g[x];
            const std::uint32_t penCover = p[x];
            if (penCover == 0) {
                o[x] = 0;
                continue;
            }
            // Fill (alpha fa) over the pen (alpha pa), both premultiplied.
            const std::uint32_t fa = Mul255(fillA, cover);
            const std::uint32_t pa = Mul255(Mul255(outlineA, penCover), 255 - fa);
            const std::uint32_t a = fa + pa;
            const std::uint32_t r = Mul255(fillR, fa) + Mul255(outlineR, pa);
            const std::uint32_t gr = Mul255(fillG, fa) + Mul255(outlineG, pa);
            const std::uint32_t b = Mul255(fillB, fa) + Mul255(outlineB, pa);
            o[x] = (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) |
                   (std::min(gr, 255u) << 8) | std::min(b, 255u);
        }
    }
}

}  // namespace velmo
