// The icon set of the skins. Every glyph is drawn from paths on a 16-unit grid scaled into a
// square box; bars and lines that should look crisp are snapped to whole pixels.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

namespace skinart {

enum class Glyph {
    Play,
    Pause,
    Next,
    Previous,
    Menu,
    Minimise,
    Maximise,
    Close,
    Add,
    Remove,
    Sort,
    Repeat,
    Shuffle,
    Share,
    Lyric,
    Sound,
    Mute,
    Back,
    Forward,
    Refresh,
    Search,
    Back5,
    Forward5,
    DesktopLyric,
    SearchLyric,
    PagePrev,
    PageNext,
    Note,
};

// Draws g into the square box (whole-pixel position and size) in colour c.
void drawGlyph(QPainter& p, Glyph g, const QRect& box, const QColor& c);

}  // namespace skinart
