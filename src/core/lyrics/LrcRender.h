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

// The rows of the lyric image that a redraw draws: those the control can show from now
// until the current line changes (the list moves by less than a line either way in that
// time). Drawing the other lines would be work nobody sees before the next redraw.
struct TLrcImageBand {
    int top = 0;
    int height = 0;

    int Bottom() const { return top + height; }
    friend bool operator==(const TLrcImageBand&, const TLrcImageBand&) = default;
};

// Tallest lyric image kept at its full size, in rows; a taller one keeps only its band.
inline constexpr int kLrcMaxImageRows = 8192;

TLrcImageBand LrcReachableBand(const TLrcLayout& layout, int controlHeight);

// True when every row of the image that the control shows at `layout` lies in `band`.
bool LrcBandCovers(const TLrcImageBand& band, const TLrcLayout& layout, int controlHeight);

}  // namespace velmo
