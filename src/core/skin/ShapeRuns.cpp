/*
 * Scans a copy of the piece row by row and records each longest span of pixels below full alpha.
 */
#include "core/skin/ShapeRuns.h"

namespace velmo {

std::vector<TRect> TranslucentRuns(const TDDBitmap32& image, const TSkinRect& piece) {
    std::vector<TRect> runs;
    if (piece.w <= 0 || piece.h <= 0)
        return runs;
    TDDBitmap32 copy(piece.w, piece.h);
    copy.Clear(0);
    image.CopyTo(copy, 0, 0, piece.ToRect());
    for (int y = 0; y < copy.Height(); ++y) {
        const TColor32* row = copy.Row(y);
        int x = 0;
        while (x < copy.Width()) {
            if (AlphaOf(row[x]) == 255) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < copy.Width() && AlphaOf(row[x]) < 255)
                ++x;
            // The run covers start up to, but not including, x on row y. Alphas 255, 0, 10, 255
            // give one run from 1 to 3.
            runs.push_back({start, y, x, y + 1});
        }
    }
    return runs;
}

}  // namespace velmo
