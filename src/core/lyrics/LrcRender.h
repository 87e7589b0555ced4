#pragma once
// The arithmetic of the scrolling lyric display: the line height, which line is current
// at a playback position, and where the lyric image goes so that the current line sits
// in the middle and the list rises in proportion to the time elapsed until the next line.
// Pure functions; the lyric display widget paints what they say.

#include <cstdint>
#include <span>

#include "core/lyrics/LyricItem.h"

namespace velmo {

struct TLrcRenderParams {
    int textHeight = 0;     // pixel height of "S" in the lyric font
    int space = 0;          // LrcSpace
    int controlHeight = 0;  // H
    std::int32_t posTime = 0;
    std::int32_t offset = 0;  // LrcOffset

    int LineHeight() const { return textHeight + space; }
};

struct TLrcLayout {
    int lineHeight = 0;   // L
    int started = 0;      // lines, in list order, whose time has come
    int current = -1;     // started - 1
    int y = 0;            // the vertical position Y of the algorithm
    int imageTop = 0;     // where the lyric image's top goes on the control
    int imageHeight = 0;  // the whole lyric image: lines x L + H
};

// Leading lines whose Time - offset lies before posTime; the count stops at the first
// line that has not started.
int LrcStartedLines(std::span<const TLyricItem> items, std::int32_t posTime, std::int32_t offset);

TLrcLayout LayoutLrc(std::span<const TLyricItem> items, const TLrcRenderParams& p);

// The top of line j's text in the lyric image.
constexpr int LrcLineTop(int j, int lineHeight, int controlHeight) {
    return j * lineHeight + controlHeight / 2;
}

// The rows of the lyric image that are kept and drawn: the whole image when it is of a
// sane size, otherwise a band around what the control shows, wide enough for every
// position update until the current line changes.
struct TLrcImageBand {
    int top = 0;
    int height = 0;

    int Bottom() const { return top + height; }
    friend bool operator==(const TLrcImageBand&, const TLrcImageBand&) = default;
};

// Largest lyric image kept whole, in rows.
inline constexpr int kLrcMaxImageRows = 8192;

TLrcImageBand LrcImageBandFor(const TLrcLayout& layout, int controlHeight,
                              int maxRows = kLrcMaxImageRows);

// True when every row of the image that the control shows at `layout` lies in `band`.
bool LrcBandCovers(const TLrcImageBand& band, const TLrcLayout& layout, int controlHeight);

}  // namespace velmo
