// Pixel-level drawing on TDDBitmap32: fills and lines. Callers keep their coordinates
// inside the bitmap; whatever falls outside is dropped instead of being written beyond
// the storage.

#include <algorithm>
#include <cstdlib>

#include "core/gfx/BlendRoutines.h"
#include "core/gfx/TDDBitmap32.h"

namespace velmo {

// Writes one pixel only when (x, y) lies inside Bounds(). It does not call Changed(), so DrawLine
// signals the change once after all its plots.
void TDDBitmap32::PlotClipped(int x, int y, TColor32 color) {
    if (!IsEmpty() && Bounds().Contains(x, y))
        *PixelAt(x, y) = color;
}

void TDDBitmap32::Clear(TColor32 color) {
    if (IsEmpty())
        return;
    FillColor32(Bits(), Width() * Height(), color);
    Changed();
}

void TDDBitmap32::FillAlpha(std::uint8_t alpha) {
    if (!IsEmpty()) {
        // Alpha sits in bits 24 to 31, so each pixel keeps its low 24 colour bits and takes the
        // new top byte.
        const TColor32 alphaBits = static_cast<TColor32>(alpha) << 24;
        TColor32* p = Bits();
        const std::size_t count = static_cast<std::size_t>(Width()) * Height();
        for (std::size_t i = 0; i < count; ++i)
            p[i] = (p[i] & 0x00FFFFFFu) | alphaBits;
    }
    Changed();
}

void TDDBitmap32::FillRect(int x1, int y1, int x2, int y2, TColor32 color) {
    // Coordinates are in units of scale_, with exclusive right and bottom edges. With scale 2,
    // FillRect(1, 1, 3, 2) covers pixels x 2..5 and y 2..3, cut to Bounds() so the rows stay
    // inside storage.
    const int s = scale_;
    const TRect area = Intersect(TRect{x1 * s, y1 * s, x2 * s, y2 * s}, Bounds());
    if (!IsEmpty())
        for (int y = area.Top; y < area.Bottom; ++y)
            FillColor32(PixelAt(area.Left, y), area.Width(), color);
    Changed();
}

void TDDBitmap32::DrawHorzLine(int x1, int y, int x2, TColor32 color) {
    if (IsEmpty() || y < 0 || y >= Height())
        return;
    // Both ends are inclusive. Clamping can leave x2 < x1, and then nothing is drawn. DrawLine,
    // not this method, calls Changed().
    x1 = std::max(x1, 0);
    x2 = std::min(x2, Width() - 1);
    if (x2 >= x1)
        FillColor32(PixelAt(x1, y), x2 - x1 + 1, color);
}

void TDDBitmap32::DrawVertLine(int x, int y1, int y2, TColor32 color) {
    if (IsEmpty() || x < 0 || x >= Width())
        return;
    y1 = std::max(y1, 0);
    y2 = std::min(y2, Height() - 1);
    for (int y = y1; y <= y2; ++y)
        *PixelAt(x, y) = color;
}

void TDDBitmap32::DrawLine(int x1, int y1, int x2, int y2, TColor32 color, bool includeLast) {
    int dx = x2 - x1;
    int dy = y2 - y1;
    // Axis-aligned lines become clamped runs that stop one short of (x2, y2), which is plotted
    // only with includeLast. For example, (5, 3) to (2, 3) fills x 3..5 and then (2, 3). A
    // zero-length line plots just its end point, and only with includeLast.
    if (dx == 0 || dy == 0) {
        // Straight runs; the end point is the caller's choice.
        if (dx == 0 && dy > 0)
            DrawVertLine(x1, y1, y2 - 1, color);
        else if (dx == 0 && dy < 0)
            DrawVertLine(x1, y2 + 1, y1, color);
        else if (dy == 0 && x1 < x2)
            DrawHorzLine(x1, y1, x2 - 1, color);
        else if (dy == 0 && x1 > x2)
            DrawHorzLine(x2 + 1, y1, x1, color);
        if (includeLast)
            PlotClipped(x2, y2, color);
        Changed();
        return;
    }
    const int sx = dx > 0 ? 1 : -1;
    const int sy = dy > 0 ? 1 : -1;
    dx = std::abs(dx);
    dy = std::abs(dy);
    int x = x1;
    int y = y1;
    // Steps along the longer axis with the error starting at half its length. (0, 0) to (4, 2)
    // plots (0, 0), (1, 0), (2, 1) and (3, 1), leaving (x, y) at (4, 2), the end point that
    // includeLast adds.
    if (dx > dy) {
        int e = dx / 2;
        for (int i = 0; i < dx; ++i) {
            PlotClipped(x, y, color);
            e += dy;
            x += sx;
            if (e > dx) {
                y += sy;
                e -= dx;
            }
        }
    } else {
        int e = dy / 2;
        for (int i = 0; i < dy; ++i) {
            PlotClipped(x, y, color);
            e += dx;
            y += sy;
            if (e > dy) {
                x += sx;
                e -= dy;
            }
        }
    }
    if (includeLast)
        PlotClipped(x, y, color);
    Changed();
}

void TDDBitmap32::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void TDDBitmap32::LineTo(int x, int y, TColor32 color) {
    // The end point is left out, so a chain of LineTo calls plots each shared vertex once, as the
    // start of the next segment. The pen then moves to (x, y).
    DrawLine(penX_, penY_, x, y, color, false);
    MoveTo(x, y);
}

}  // namespace velmo
