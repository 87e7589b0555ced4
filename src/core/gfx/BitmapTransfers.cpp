// Transfers between bitmaps: the blended block transfer, the nearest-source stretch and
// the plain copy. The clipping is shared: the source rectangle is cut to the source,
// placed so that its given top-left lands on (x, y), cut to the destination, and moved
// back, which yields matching source and destination areas.

#include <cstring>
#include <vector>

#include "core/gfx/BlendRoutines.h"
#include "core/gfx/TDDBitmap32.h"

namespace velmo {

namespace {

struct TransferArea {
    TRect src;
    int dstX = 0;
    int dstY = 0;
};

bool ClipTransfer(const TDDBitmap32& source, const TDDBitmap32& dst, int x, int y,
                  const TRect& srcRect, TransferArea& area) {
    if (source.IsEmpty() || dst.IsEmpty())
        return false;
    const TRect dstClip = Intersect(TRect{x, y, dst.Width(), dst.Height()}, dst.Bounds());
    const TRect srcPart = Intersect(srcRect, source.Bounds());
    if (srcPart.IsEmpty())
        return false;
    const int dx = x - srcRect.Left;
    const int dy = y - srcRect.Top;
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
        const long long k = clipStart + i - dstStart;
        map[i] = dstSize >= 2 ? static_cast<int>(k * srcSize / dstSize) : (srcSize - 1) / 2;
    }
    return map;
}

}  // namespace

void TDDBitmap32::DrawTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect) const {
    DrawTo(dst, x, y, srcRect, opacity_ & 0xFFu);
}

void TDDBitmap32::DrawTo(TDDBitmap32& dst, int x, int y, const TRect& srcRect,
                         std::uint32_t opacity) const {
    const std::uint32_t master = opacity & 0xFFu;
    if (master == 0)
        return;
    if (&dst == this) {
        TDDBitmap32 copy;
        copy.Assign(this);
        copy.DrawTo(dst, x, y, srcRect, master);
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
        if (master == 255)
            routines.blendRow(s, d, width);
        else
            routines.blendRowOpacity(s, d, width, master);
    }
    dst.Changed();
}

void TDDBitmap32::StretchDrawTo(TDDBitmap32& dst, const TRect& dstRect,
                                std::uint32_t opacity) const {
    const std::uint32_t master = opacity & 0xFFu;
    if (IsEmpty() || dst.IsEmpty() || master == 0)
        return;
    const TRect clip = Intersect(dst.Bounds(), dstRect);
    if (clip.IsEmpty())
        return;
    if (dstRect.Width() == Width() && dstRect.Height() == Height()) {
        DrawTo(dst, dstRect.Left, dstRect.Top, Bounds(), master);
        return;
    }
    if (&dst == this) {
        TDDBitmap32 copy;
        copy.Assign(this);
        copy.StretchDrawTo(dst, dstRect, master);
        return;
    }
    const std::vector<int> columns =
        NearestSourceMap(clip.Left, clip.Width(), dstRect.Left, dstRect.Width(), Width());
    const std::vector<int> rows =
        NearestSourceMap(clip.Top, clip.Height(), dstRect.Top, dstRect.Height(), Height());
    const int width = clip.Width();
    std::vector<TColor32> gathered(master == 255 ? 0 : width);
    for (int j = 0; j < clip.Height(); ++j) {
        TColor32* d = dst.PixelAt(clip.Left, clip.Top + j);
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
    if (&dst == this) {
        TDDBitmap32 copy;
        copy.Assign(this);
        copy.CopyTo(dst, x, y, srcRect);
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
