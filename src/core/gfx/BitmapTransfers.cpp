// Transfers between bitmaps: the blended block transfer, the nearest-source stretch and
// the plain copy. The clipping is shared: the source rectangle is cut to the source,
// placed so that its given top-left lands on (x, y), cut to the destination, and moved
// back, which yields matching source and destination areas.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/gfx/BlendRoutines.h"
#include "core/gfx/TDDBitmap32.h"

namespace velmo {

namespace {

// A clipped transfer: src is the part of the source to read, and (dstX, dstY) is where its
// top-left pixel lands. Both areas share src's width and height.
struct TransferArea {
    TRect src;
    int dstX = 0;
    int dstY = 0;
};

bool ClipTransfer(const TDDBitmap32& source, const TDDBitmap32& dst, int x, int y,
                  const TRect& srcRect, TransferArea& area) {
    if (source.IsEmpty() || dst.IsEmpty())
        return false;
    // TRect holds Left, Top, Right, Bottom, so this is the destination from (x, y) to its
    // bottom-right corner, cut at 0 when x or y is negative.
    const TRect dstClip = Intersect(TRect{x, y, dst.Width(), dst.Height()}, dst.Bounds());
    const TRect srcPart = Intersect(srcRect, source.Bounds());
    if (srcPart.IsEmpty())
        return false;
    const int dx = x - srcRect.Left;
    const int dy = y - srcRect.Top;
    // Worked case: a 10x10 source with srcRect {2, 2, 8, 8}, drawn at (-3, 1) on a 5x5
    // destination. Here dx = -5 and dy = -1, and the moved part {-3, 1, 3, 7} is cut to {0, 1, 3,
    // 5}. Moving back gives src {5, 2, 8, 6}, landing at (0, 1).
    const TRect dstPart = Intersect(srcPart.Offset(dx, dy), dstClip);
    if (dstPart.IsEmpty())
        return false;
    area.src = dstPart.Offset(-dx, -dy);
    area.dstX = dstPart.Left;
    area.dstY = dstPart.Top;
    return true;
}

// Source column (or row) for each destination column of the clip: the nearest-source
// mapping k * srcSize / dstSize, truncated. Integer arithmetic gives the exact truncation
// of that quotient.
std::vector<int> NearestSourceMap(int clipStart, int clipSize, int dstStart, int dstSize,
                                  int srcSize) {
    std::vector<int> map(clipSize);
    for (int i = 0; i < clipSize; ++i) {
        // k counts from the start of the whole stretched rectangle, not of the clip, so clipping
        // never shifts the mapping. It is 64-bit so that k * srcSize cannot overflow. For example,
        // dstSize 4 over srcSize 2 maps k = 0..3 to 0, 0, 1, 1.
        const long long k = clipStart + i - dstStart;
        // A destination narrower than two pixels takes the middle source pixel, for example 2 of
        // 5.
        map[i] = dstSize >= 2 ? static_cast<int>(k * srcSize / dstSize) : (srcSize - 1) / 2;
    }
    return map;
}

TRect Scaled(const TRect& r, int s) {
    return {r.Left * s, r.Top * s, r.Right * s, r.Bottom * s};
}

}  // namespace

void TDDBitmap32::DrawTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect) const {
    // The master opacity is the low byte of the bitmap's own opacity.
    DrawTo(dst, x, y, srcRect, opacity_ & 0xFFu);
}

void TDDBitmap32::Resample(const TRect& part, int scale, TDDBitmap32& into) const {
    // The target holds part, given in units, at the requested scale. Its pixels are read from this
    // bitmap at scale_, so part times scale_ gives the source pixel bounds used below.
    into.SetSize(part.Width() * scale, part.Height() * scale);
    into.SetScale(scale);
    if (into.IsEmpty())
        return;
    const int from = scale_;
    // Colours are summed weighted by their alpha, so a transparent pixel adds nothing, whatever
    // its colour bits.
    const auto premultiplied = [](TColor32 c, std::uint32_t weight, std::uint32_t sum[4]) {
        const std::uint32_t a = AlphaOf(c) * weight;
        sum[0] += a;
        sum[1] += RedOf(c) * a;
        sum[2] += GreenOf(c) * a;
        sum[3] += BlueOf(c) * a;
    };
    // Alpha is the rounded mean over all weights, and each channel is the alpha-weighted mean. One
    // opaque red pixel among four transparent-filled ones gives alpha (255 + 2) / 4 = 64, with red
    // still 255.
    const auto straight = [](const std::uint32_t sum[4], std::uint32_t weights) -> TColor32 {
        if (sum[0] == 0)
            return 0;
        const std::uint32_t a = (sum[0] + weights / 2) / weights;
        const auto channel = [&](std::uint32_t v) { return (v + sum[0] / 2) / sum[0]; };
        return (std::min<std::uint32_t>(a, 255) << 24) | (channel(sum[1]) << 16) |
               (channel(sum[2]) << 8) | channel(sum[3]);
    };
    const int srcLeft = part.Left * from;
    const int srcTop = part.Top * from;
    const int srcRight = part.Right * from;
    const int srcBottom = part.Bottom * from;
    for (int j = 0; j < into.Height(); ++j) {
        TColor32* out = into.Row(j);
        for (int i = 0; i < into.Width(); ++i) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            // An exact integer reduction averages a box: scale_ 2 to 1 gives n = 2, a 2x2 box per
            // pixel. A ratio like 3 to 2 falls through to the blend below.
            if (scale < from && from % scale == 0) {
                // Going down: the mean of the pixels of one target pixel.
                const int n = from / scale;
                for (int dy = 0; dy < n; ++dy)
                    for (int dx = 0; dx < n; ++dx)
                        premultiplied(Row(srcTop + j * n + dy)[srcLeft + i * n + dx], 1, sum);
                out[i] = straight(sum, static_cast<std::uint32_t>(n * n));
                continue;
            }
            // Going up (or by an odd ratio): the four nearest source pixels blended by
            // distance, in sixteenths, never reaching outside the part.
            const double sx = (i + 0.5) * from / scale - 0.5 + srcLeft;
            // Pixel centres map to source centres. From scale 1 to 2 with srcLeft 0, target column
            // 1 gives sx = 0.25, so x0 = 0 and fx = 4, weighting 12/16 and 4/16. Column 0 gives sx
            // = -0.25, which clamps to fx = 0.
            const double sy = (j + 0.5) * from / scale - 0.5 + srcTop;
            const int x0 = std::clamp(static_cast<int>(std::floor(sx)), srcLeft, srcRight - 1);
            const int y0 = std::clamp(static_cast<int>(std::floor(sy)), srcTop, srcBottom - 1);
            // At the last source row or column, x1 or y1 equals x0 or y0, so both weights fall on
            // the same edge pixel.
            const int x1 = std::min(x0 + 1, srcRight - 1);
            const int y1 = std::min(y0 + 1, srcBottom - 1);
            const auto fx =
                static_cast<std::uint32_t>(std::clamp((sx - x0) * 16.0 + 0.5, 0.0, 16.0));
            const auto fy =
                static_cast<std::uint32_t>(std::clamp((sy - y0) * 16.0 + 0.5, 0.0, 16.0));
            premultiplied(Row(y0)[x0], (16 - fx) * (16 - fy), sum);
            premultiplied(Row(y0)[x1], fx * (16 - fy), sum);
            premultiplied(Row(y1)[x0], (16 - fx) * fy, sum);
            premultiplied(Row(y1)[x1], fx * fy, sum);
            out[i] = straight(sum, 256);
        }
    }
}

void TDDBitmap32::DrawTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect,
                         std::uint32_t opacity) const {
    const std::uint32_t master = opacity & 0xFFu;
    if (master == 0 || IsEmpty() || dst.IsEmpty())
        return;
    // Equal scales need no resampling: unit coordinates are turned into pixels at this scale and
    // handed to the pixel transfer.
    if (scale_ == dst.scale_) {
        DrawPixelsTo(dst, x * scale_, y * scale_, Scaled(srcRect, scale_), master);
        return;
    }
    // Another scale: the part that exists, resampled to the target's, lands where it
    // would have.
    const TRect part = Intersect(srcRect, UnitBounds());
    if (part.IsEmpty())
        return;
    TDDBitmap32 resampled;
    Resample(part, dst.scale_, resampled);
    // resampled was given dst's scale, so this call takes the equal-scale branch.
    resampled.DrawTo(dst, x + part.Left - srcRect.Left, y + part.Top - srcRect.Top,
                     resampled.UnitBounds(), master);
}

void TDDBitmap32::DrawPixelsTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect,
                               std::uint32_t master) const {
    // Drawing onto itself goes through a copy, so overlapping rows are read as they were before
    // any write.
    if (&dst == this) {
        TDDBitmap32 copy;
        copy.Assign(this);
        copy.DrawPixelsTo(dst, x, y, srcRect, master);
        return;
    }
    TransferArea area;
    if (!ClipTransfer(*this, dst, x, y, srcRect, area))
        return;
    const BlendRoutines& routines = ActiveBlendRoutines();
    const int width = area.src.Width();
    for (int row = 0; row < area.src.Height(); ++row) {
        const TColor32* s = PixelAt(area.src.Left, area.src.Top + row);
        TColor32* d = dst.PixelAt(area.dstX, area.dstY + row);
        // At full master opacity the plain row blend is used; any other master goes to the opacity
        // variant.
        if (master == 255)
            routines.blendRow(s, d, width);
        else
            routines.blendRowOpacity(s, d, width, master);
    }
    dst.Changed();
}

void TDDBitmap32::StretchDrawTo(TDDBitmap32& dst, const TRect& unitRect,
                                std::uint32_t opacity) const {
    const std::uint32_t master = opacity & 0xFFu;
    if (IsEmpty() || dst.IsEmpty() || master == 0)
        return;
    // An unstretched size, even across scales, becomes an ordinary DrawTo at the rectangle's
    // top-left.
    if (unitRect.Width() == UnitWidth() && unitRect.Height() == UnitHeight()) {
        DrawTo(dst, unitRect.Left, unitRect.Top, UnitBounds(), master);
        return;
    }
    // Stretched from pixels to pixels, whatever the two scales.
    const TRect dstRect = Scaled(unitRect, dst.scale_);
    const TRect clip = Intersect(dst.Bounds(), dstRect);
    if (clip.IsEmpty())
        return;
    // The self-draw copy comes after the clip test, so a call that draws nothing copies nothing.
    if (&dst == this) {
        TDDBitmap32 copy;
        copy.Assign(this);
        copy.StretchDrawTo(dst, unitRect, master);
        return;
    }
    // Columns and rows map the destination rectangle, in destination pixels, onto this bitmap's
    // full pixel grid, so this bitmap's scale does not enter.
    const std::vector<int> columns =
        NearestSourceMap(clip.Left, clip.Width(), dstRect.Left, dstRect.Width(), Width());
    const std::vector<int> rows =
        NearestSourceMap(clip.Top, clip.Height(), dstRect.Top, dstRect.Height(), Height());
    const int width = clip.Width();
    // Only partial opacity needs a gathered row; at 255 the source pixels are written straight
    // into the destination.
    std::vector<TColor32> gathered(master == 255 ? 0 : width);
    for (int j = 0; j < clip.Height(); ++j) {
        TColor32* d = dst.PixelAt(clip.Left, clip.Top + j);
        // Enlarging repeats source rows, and a repeat is found by comparing the mapped rows.
        const bool sameSourceRow = j > 0 && rows[j] == rows[j - 1];
        if (master == 255) {
            // The stretched picture replaces the destination; a repeated source row is
            // the row just written.
            if (sameSourceRow) {
                std::memcpy(d, dst.PixelAt(clip.Left, clip.Top + j - 1), width * sizeof(TColor32));
            } else {
                const TColor32* s = Row(rows[j]);
                for (int i = 0; i < width; ++i)
                    d[i] = s[columns[i]];
            }
        } else {
            // For a repeated row, gathered still holds the previous source row. The previous
            // destination row cannot be reused here because it was blended with what lay under it.
            if (!sameSourceRow) {
                const TColor32* s = Row(rows[j]);
                for (int i = 0; i < width; ++i)
                    gathered[i] = s[columns[i]];
            }
            ActiveBlendRoutines().blendRowOpacity(gathered.data(), d, width, master);
        }
    }
    dst.Changed();
}

void TDDBitmap32::CopyTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect) const {
    // Copies overwrite without blending; scale handling follows the same path as DrawTo.
    if (IsEmpty() || dst.IsEmpty())
        return;
    if (scale_ == dst.scale_) {
        CopyPixelsTo(dst, x * scale_, y * scale_, Scaled(srcRect, scale_));
        return;
    }
    const TRect part = Intersect(srcRect, UnitBounds());
    if (part.IsEmpty())
        return;
    TDDBitmap32 resampled;
    Resample(part, dst.scale_, resampled);
    resampled.CopyTo(dst, x + part.Left - srcRect.Left, y + part.Top - srcRect.Top,
                     resampled.UnitBounds());
}

void TDDBitmap32::CopyPixelsTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect) const {
    // Copying onto itself goes through a copy because memcpy over overlapping rows is undefined.
    if (&dst == this) {
        TDDBitmap32 copy;
        copy.Assign(this);
        copy.CopyPixelsTo(dst, x, y, srcRect);
        return;
    }
    TransferArea area;
    if (!ClipTransfer(*this, dst, x, y, srcRect, area))
        return;
    for (int row = 0; row < area.src.Height(); ++row)
        std::memcpy(dst.PixelAt(area.dstX, area.dstY + row),
                    PixelAt(area.src.Left, area.src.Top + row),
                    area.src.Width() * sizeof(TColor32));
    dst.Changed();
}

}  // namespace velmo
