#include "core/lyrics/LrcRender.h"

#include <algorithm>

namespace velmo {

namespace {

// Line times less the offset, in 64 bits: an offset and a time near the ends of the
// 32-bit range must not wrap around.
std::int64_t StartOf(const TLyricItem& item, std::int32_t offset) {
    return static_cast<std::int64_t>(item.Time) - offset;
}

}  // namespace

int LrcStartedLines(std::span<const TLyricItem> items, std::int32_t posTime, std::int32_t offset) {
    int started = 0;
    for (const TLyricItem& item : items) {
        if (StartOf(item, offset) >= posTime)
            break;
        ++started;
    }
    return started;
}

TLrcLayout LayoutLrc(std::span<const TLyricItem> items, const TLrcRenderParams& p) {
    TLrcLayout out;
    const int count = static_cast<int>(items.size());
    const int h = p.controlHeight;
    const int l = p.LineHeight();
    out.lineHeight = l;
    out.imageHeight = count * l + h;
    out.started = LrcStartedLines(items, p.posTime, p.offset);
    out.current = out.started - 1;

    int base = h / 2 + l / 2 + p.space;
    const int i = out.started;
    if (i > 1 && i < count) {
        // Between the current line's time t0 and the next one's t1 the list rises by one
        // line in proportion to the time elapsed; t0 < posTime <= t1, so t0 - t1 < 0.
        const std::int64_t t0 = StartOf(items[i - 1], p.offset);
        const std::int64_t t1 = StartOf(items[i], p.offset);
        base += static_cast<int>((p.posTime - t0) * l / (t0 - t1));
        out.y = base - (i - 1) * l;
    } else {
        // Before the second line starts, and once the last line has, the list rests.
        out.y = base - l;
    }
    out.imageTop = out.y - (h + l) / 2;
    return out;
}

TLrcImageBand LrcReachableBand(const TLrcLayout& layout, int controlHeight) {
    // Until the current line changes the image moves by less than a line either way.
    const int margin = layout.lineHeight + 1;
    const int top = std::max(-layout.imageTop - margin, 0);
    const int bottom = std::min(-layout.imageTop + controlHeight + margin, layout.imageHeight);
    return {top, std::max(bottom - top, 0)};
}

bool LrcBandCovers(const TLrcImageBand& band, const TLrcLayout& layout, int controlHeight) {
    const int from = std::max(-layout.imageTop, 0);
    const int to = std::min(-layout.imageTop + controlHeight, layout.imageHeight);
    return from >= to || (from >= band.top && to <= band.Bottom());
}

}  // namespace velmo
