#pragma once
// The scrolling title's movement: how far the text moves each tick, when it has left the
// label completely, and where it re-enters from the other side; and the width estimate
// that keeps a text whose glyphs measure narrow from wrapping around too early. Pure
// arithmetic; the label widget measures, paints and runs the timer.

#include <cstdint>
#include <string_view>

namespace velmo {

enum class TScrollDirect : std::uint8_t { sdLeft, sdRight, sdUp, sdDown };

constexpr bool IsHorizontal(TScrollDirect d) {
    return d == TScrollDirect::sdLeft || d == TScrollDirect::sdRight;
}

struct TScrollExtents {
    int textWidth = 0;
    int textHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
};

struct TScrollMove {
    int offset = 0;         // after the step
    bool leftView = false;  // the text has gone; the frame-scrolled event is due
    int wrapOffset = 0;     // where it starts again on the other side (when leftView)
};

TScrollMove ScrollTextMove(TScrollDirect direction, int offset, int step, const TScrollExtents& e);

// Half an em per byte of the text in the legacy double-byte code page (so one em per
// Chinese character), for the longest line when there are several; fontHeight in pixels.
int ScrollTextWidthEstimate(int fontHeight, std::string_view utf8Text);

}  // namespace velmo
