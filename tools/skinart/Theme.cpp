/*
 * Builds the two built-in themes as plain Theme values, colour by colour, and looks them up by
 * name. themeByName creates both in a function-local static array on its first call. The pointers
 * it hands out stay valid for the rest of the program.
 */
#include "Theme.h"

#include <array>

namespace skinart {
namespace {

// Splits a packed 0xRRGGBB value into its three bytes. The result is opaque, and bits above the
// low 24 are ignored.
QColor rgb(unsigned v) {
    return QColor::fromRgb(v >> 16 & 0xff, v >> 8 & 0xff, v & 0xff);
}
// The same colour with alpha a, from 0 for transparent to 255 for opaque.
QColor rgba(unsigned v, int a) {
    QColor c = rgb(v);
    c.setAlpha(a);
    return c;
}

}  // namespace

// A light, airy skin: porcelain greys with a single clear blue.
Theme defaultTheme() {
    // glowControls is not assigned here, unlike in midnightTheme, so it keeps Theme's own initial
    // value.
    Theme t;
    t.name = QStringLiteral("Default");
    t.outline = rgb(0x9aa5b4);
    t.bevel = rgb(0xffffff);
    t.titleTop = rgb(0xfbfcfd);
    t.titleBottom = rgb(0xeef1f5);
    t.titleRule = rgb(0xdde2e9);
    t.face = rgb(0xf4f6f9);
    t.barTop = rgb(0xeef1f5);
    t.barBottom = rgb(0xe6eaf0);
    t.wellEdge = rgb(0xd3d9e2);
    t.listBack = rgb(0xffffff);
    t.gripDot = rgb(0xaab3c0);
    t.gripLight = rgb(0xffffff);

    t.screenEdge = rgb(0xc6d5ec);
    t.screenTop = rgb(0xf2f7ff);
    t.screenBottom = rgb(0xe2ecfa);
    t.screenLine = rgba(0xffffff, 200);

    t.fieldEdge = rgb(0xc9d1dc);
    t.fieldFill = rgb(0xffffff);

    t.logoTop = rgb(0x5aa2ff);
    t.logoBottom = rgb(0x2468d8);
    t.logoNote = rgb(0xffffff);
    t.wordmark = rgb(0x2b3442);

    t.icon = rgb(0x5b6574);
    t.iconHover = rgb(0x1f6fe5);
    t.iconPressed = rgb(0x1a56b8);
    t.hoverFill = rgb(0xe3e9f1);
    t.pressFill = rgb(0xcdd7e5);
    t.accent = rgb(0x2f80ed);
    t.accentHi = rgb(0x5b9cf6);
    t.accentLo = rgb(0x1c5fc4);
    t.checkedFill = rgb(0xdceafd);
    t.checkedHoverFill = rgb(0xc7dcfb);
    t.checkedPressFill = rgb(0xaecbf5);
    t.checkedHoverGlyph = rgb(0x1f6fe5);
    t.danger = rgb(0xe5484d);
    t.dangerLo = rgb(0xbd2f35);
    t.onDanger = rgb(0xffffff);
    t.playGlyph = rgb(0xffffff);

    t.trackEmpty = rgb(0xd4dbe5);
    t.trackFill = rgb(0x2f80ed);
    t.thumbFace = rgb(0xffffff);
    t.thumbEdge = rgb(0xa9b6c7);
    t.thumbShadow = rgba(0x1b2a40, 48);
    t.scrollGroove = rgb(0xf0f2f5);
    t.scrollThumb = rgb(0xc5ccd6);
    t.scrollThumbHover = rgb(0x98a4b4);
    t.scrollThumbPress = rgb(0x2f80ed);

    t.barLow = rgb(0x2f80ed);
    t.barHigh = rgb(0x9cc8ff);
    t.peak = rgb(0x1c5fc4);

    t.radius = 8;
    t.screenRadius = 6;
    t.hoverRadius = 4;
    t.trackHeight = 4;
    t.trackBorder = 3;
    t.barWidth = 3;
    t.ledBars = false;
    t.centreOrnament = false;
    t.play = PlayFace::Filled;
    return t;
}

// A dark skin for late listening: ink blues with a mint accent, segmented meter bars.
Theme midnightTheme() {
    // themeByName matches on this name, so it must differ from the other theme's name in more than
    // letter case.
    Theme t;
    t.name = QStringLiteral("Midnight");
    t.outline = rgb(0x050609);
    t.bevel = rgb(0x30363f);
    t.titleTop = rgb(0x222731);
    t.titleBottom = rgb(0x1a1e26);
    t.titleRule = rgb(0x0e1014);
    t.face = rgb(0x191c23);
    t.barTop = rgb(0x1c2028);
    t.barBottom = rgb(0x16191f);
    t.wellEdge = rgb(0x0b0d11);
    t.listBack = rgb(0x111318);
    t.gripDot = rgb(0x4a525f);
    t.gripLight = rgb(0x0b0d11);

    t.screenEdge = rgb(0x090a0d);
    t.screenTop = rgb(0x0d0f13);
    t.screenBottom = rgb(0x0d0f13);
    t.screenLine = rgb(0x272c35);

    t.fieldEdge = rgb(0x090a0d);
    t.fieldFill = rgb(0x0d0f13);

    t.logoTop = rgb(0x5eead0);
    t.logoBottom = rgb(0x17a888);
    t.logoNote = rgb(0x0d0f13);
    t.wordmark = rgb(0xdfe4ec);

    t.icon = rgb(0x9aa3b2);
    t.iconHover = rgb(0xeef2f7);
    t.iconPressed = rgb(0x3ad6ae);
    t.hoverFill = rgb(0x2b313c);
    t.pressFill = rgb(0x0c0e12);
    t.accent = rgb(0x34d3a6);
    t.accentHi = rgb(0x7cf0cf);
    t.accentLo = rgb(0x1b9f7b);
    t.checkedFill = rgb(0x163a33);
    t.checkedHoverFill = rgb(0x1d4d43);
    t.checkedPressFill = rgb(0x0f2a25);
    t.checkedHoverGlyph = rgb(0x7cf0cf);
    t.danger = rgb(0xf0616d);
    t.dangerLo = rgb(0xb8343f);
    t.onDanger = rgb(0xffffff);
    t.playGlyph = rgb(0x34d3a6);

    t.trackEmpty = rgb(0x2e3440);
    t.trackFill = rgb(0x34d3a6);
    t.thumbFace = rgb(0x34d3a6);
    t.thumbEdge = rgb(0x0d0f13);
    t.thumbShadow = rgba(0x34d3a6, 70);
    t.scrollGroove = rgb(0x15181e);
    t.scrollThumb = rgb(0x343a46);
    t.scrollThumbHover = rgb(0x4d5566);
    t.scrollThumbPress = rgb(0x34d3a6);

    t.barLow = rgb(0x1fae88);
    t.barHigh = rgb(0xa8fbe2);
    t.peak = rgb(0xeafff8);

    t.radius = 10;
    t.screenRadius = 4;
    t.hoverRadius = -1;
    t.trackHeight = 3;
    t.trackBorder = 2;
    t.barWidth = 4;
    t.ledBars = true;
    t.centreOrnament = true;
    t.glowControls = true;
    t.play = PlayFace::Ring;
    return t;
}

const Theme* themeByName(const QString& name) {
    // Both themes are built on the first call only. Later calls reuse the same two objects, so
    // comparing returned pointers is meaningful.
    static const std::array<Theme, 2> themes{defaultTheme(), midnightTheme()};
    for (const Theme& t : themes) {
        // The comparison ignores case, so "midnight", "MIDNIGHT" and "Midnight" all find the
        // second theme.
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &t;
        }
    }
    // An unknown name gives nullptr, so a caller has to check the result before using it.
    return nullptr;
}

}  // namespace skinart
