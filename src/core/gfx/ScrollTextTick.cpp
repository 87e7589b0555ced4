/*
 * Computes one tick of the scrolling title and the width estimate used for wrapping.
 * ScrollTextMove steps the offset along the direction's axis and flags when the text has passed
 * wholly out of the client area. It also gives the re-entry offset just inside the opposite edge.
 * ScrollTextWidthEstimate sizes the longest line by its byte count in GB18030.
 */
#include "core/gfx/ScrollTextTick.h"

#include <algorithm>
#include <cstdlib>

#include "core/base/Text.h"

namespace velmo {

TScrollMove ScrollTextMove(TScrollDirect direction, int offset, int step, const TScrollExtents& e) {
    TScrollMove m;
    switch (direction) {
        case TScrollDirect::sdLeft:
            m.offset = offset - step;
            // The text's far edge has crossed the left edge. Example: textWidth 50, offset -48,
            // step 3 gives -51; 51 > 50, so the text restarts at clientWidth - 1.
            m.leftView = m.offset < 0 && -m.offset > e.textWidth;
            m.wrapOffset = e.clientWidth - 1;
            break;
        case TScrollDirect::sdRight:
            m.offset = offset + step;
            // The text's leading edge has passed the right edge of the client area; re-entry
            // starts with all but one column hidden on the left.
            m.leftView = m.offset > 0 && m.offset > e.clientWidth;
            m.wrapOffset = 1 - e.textWidth;
            break;
        case TScrollDirect::sdUp:
            m.offset = offset - step;
            m.leftView = m.offset < 0 && -m.offset > e.textHeight;
            m.wrapOffset = e.clientHeight - 1;
            break;
        case TScrollDirect::sdDown:
            m.offset = offset + step;
            m.leftView = m.offset > 0 && m.offset > e.clientHeight;
            m.wrapOffset = 1 - e.textHeight;
            break;
    }
    return m;
}

int ScrollTextWidthEstimate(int fontHeight, std::string_view utf8Text) {
    // Counted in the double-byte code page the estimate was made for: one byte for ASCII,
    // two for a Chinese character, whatever its UTF-8 length.
    std::size_t longest = 0;
    std::string_view rest = utf8Text;
    // Splits on '\n' and drops a trailing '\r', so CRLF and LF texts measure alike; a text without
    // a newline is one line.
    while (true) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        longest = std::max(longest, Utf8ToGb18030(line).size());
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    // The product is taken in long long so a large font and a long line cannot overflow before
    // halving. A negative font height counts by its magnitude. Example: 12 and 10 bytes give 60.
    return static_cast<int>(static_cast<long long>(std::abs(fontHeight)) *
                            static_cast<long long>(longest) / 2);
}

}  // namespace velmo
