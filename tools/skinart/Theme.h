// The look of one skin: its colours and the few shape choices that set the two skins apart.
// Every image of a skin is drawn from one Theme, so a skin's art stays coherent by construction.
#pragma once

#include <QColor>
#include <QString>

namespace skinart {

// How the big play button is drawn.
enum class PlayFace { Filled, Ring };

struct Theme {
    QString name;

    // Window body.
    QColor outline;  // the 1-px edge around the whole window
    QColor bevel;    // first row inside the edge, a touch of light
    QColor titleTop, titleBottom;
    QColor titleRule;          // line under the title bar
    QColor face;               // body colour between title bar and bottom bar
    QColor barTop, barBottom;  // bottom bar
    QColor wellEdge;           // frame line around the list, web panel and lyric panel
    QColor listBack;           // what the list/panel/lyric controls fill with
    QColor gripDot, gripLight;

    // The "screen" panel behind title, time and spectrum.
    QColor screenEdge, screenTop, screenBottom, screenLine;

    // The search field of the share window.
    QColor fieldEdge, fieldFill;

    // Brand mark in the title bar.
    QColor logoTop, logoBottom, logoNote, wordmark;

    // Buttons.
    QColor icon, iconHover, iconPressed;
    QColor hoverFill, pressFill;
    QColor accent, accentHi, accentLo;
    QColor checkedFill, checkedHoverFill, checkedPressFill, checkedHoverGlyph;
    QColor danger, dangerLo, onDanger;
    QColor playGlyph;  // glyph colour on the play button

    // Sliders and the list's scroll bar.
    QColor trackEmpty, trackFill, thumbFace, thumbEdge, thumbShadow;
    QColor scrollGroove, scrollThumb, scrollThumbHover, scrollThumbPress;

    // Spectrum.
    QColor barLow, barHigh, peak;

    // Shapes.
    int radius = 8;               // window corners
    int screenRadius = 6;         // the screen panel's corners
    int hoverRadius = 4;          // button backgrounds; negative means a pill
    int trackHeight = 4;          // slider track thickness
    int trackBorder = 3;          // slider tile end caps ("bordersize")
    int barWidth = 3;             // spectrum bar width; the pitch is one more
    bool ledBars = false;         // spectrum bars split into segments
    bool centreOrnament = false;  // the main window gets a top-centre frame piece
    bool glowControls = false;    // thumbs light up instead of casting a shadow; slim scroll bar
    PlayFace play = PlayFace::Filled;
};

Theme defaultTheme();
Theme midnightTheme();

// The theme called name (case-insensitive), or nullptr.
const Theme* themeByName(const QString& name);

}  // namespace skinart
