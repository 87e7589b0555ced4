// Window geometry that the frame art is cut to. The skins' skin.xml files place their controls
// against these numbers (the list sits exactly inside the well, the search box inside its
// field), so a change here goes together with a change there; "skinart --check" catches the
// pieces, and the preview shows the rest.
#pragma once

#include <QRect>

namespace skinart {

struct FrameSpec {
    int w = 0, h = 0;  // the window's design size; the frame image is drawn at this size
    int titleH = 30;   // title bar rows; the rule under it is row titleH
    QRect well;        // inside of the 1-px lines around the list / panel / lyric view
    QRect screen;      // outer edge of the screen panel (main window only)
    QRect field;       // outer edge of the search field (share window only)
    int tlW = 16, trW = 16, blW = 16, brW = 16;  // corner piece widths
    int tileX = 100;                             // column where the 8-px edge tiles are taken from
    int tcW = 0;                                 // width of the top-centre piece, 0 for none
    bool brand = true;                           // logo and wordmark in the title bar
    bool grip = true;                            // resize grip dots in the bottom-right corner

    // Derived: the top pieces reach down to and include the well's top line, the side pieces
    // hold the well's side lines, the bottom pieces start with its bottom line.
    int topH() const { return well.top(); }
    int bottomH() const { return h - well.bottom() - 1; }
    int leftW() const { return well.left(); }
    int rightW() const { return w - well.right() - 1; }
    int centreX() const { return (w >> 1) - (tcW >> 1); }
};

inline constexpr int kTileW = 8;  // edge tiles are 8 px along their run
inline constexpr int kSideTileH = 8;

inline FrameSpec mainFrame(bool centreOrnament) {
    FrameSpec f;
    f.w = 363;
    f.h = 490;
    f.well = QRect(9, 186, 345, 270);
    f.screen = QRect(8, 35, 347, 77);
    f.tlW = 84;
    f.trW = 24;
    f.blW = 16;
    f.brW = 24;
    f.tileX = 100;
    f.tcW = centreOrnament ? 64 : 0;
    return f;
}

inline FrameSpec shareFrame() {
    FrameSpec f;
    f.w = 600;
    f.h = 490;
    f.well = QRect(9, 66, 582, 393);
    f.field = QRect(104, 36, 484, 24);
    f.tlW = 120;
    f.trW = 48;
    f.blW = 16;
    f.brW = 24;
    f.tileX = 300;
    return f;
}

inline FrameSpec lrcFrame() {
    FrameSpec f;
    f.w = 363;
    f.h = 155;
    f.titleH = 28;
    f.well = QRect(8, 29, 347, 114);
    f.tlW = 16;
    f.trW = 16;
    f.blW = 16;
    f.brW = 16;
    f.tileX = 100;
    f.brand = false;
    f.grip = false;
    return f;
}

// The screen panel rows behind the spectrum; the spectrum's background is cut from them.
inline constexpr int kSpectrumY = 79;
inline constexpr int kSpectrumH = 28;
inline constexpr int kSpectrumBars = 129;  // "ttfs" 128 gives bars 0 … 128

}  // namespace skinart
