// Draws every image of a skin from its Theme: the three window frames, the button strips,
// the slider, scroll bar and spectrum images. writeSkinArt() is what the build runs.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "Glyphs.h"
#include "Layout.h"
#include "Theme.h"

namespace skinart {

// A window frame drawn whole at its design size; skin.xml cuts the nine pieces out of it.
// Pixels are opaque except outside the rounded corners, where they are fully transparent.
QImage renderFrame(const Theme& t, const FrameSpec& f);

// How a button is dressed.
enum class ButtonKind {
    Title,      // title bar button: small glyph, soft hover plate
    Close,      // title bar close: turns red under the pointer
    Tool,       // toolbar and list buttons
    Transport,  // previous / next
    Play,       // the round play button
};

struct ButtonArt {
    const char* file;
    int w, h;
    ButtonKind kind;
    Glyph glyph;
    int iconSize;
    bool checkable = false;
    Glyph checkedGlyph = Glyph::Play;  // glyph of the checked pictures
    bool checkedIsWarning = false;     // checked means "something is off" (mute)
};

// Button strips are one row of sprites, each w × h, left to right: normal, highlighted,
// pressed, and for check buttons checked, checked-highlighted, checked-pressed.
QImage renderButton(const Theme& t, const ButtonArt& b);

// Slider image: thumbs (normal, highlighted, pressed; each thumbW × h) in the top row, then
// track tile A (empty part) at (0, h) and tile B (filled part) at (16, h), each 16 × h.
QImage renderSlider(const Theme& t, int thumbW, int h);

// Scroll bar image, 40 × 40: thumbs 10 × 40 at x 0, 10, 20 and the track tile at (30, 0).
QImage renderScrollBar(const Theme& t);

// Spectrum image: background (bars × pitch wide, kSpectrumH high) at (0, 0), cut from the
// main frame's screen rows; the bar at (0, kSpectrumH) and the peak at (8, kSpectrumH).
QImage renderSpectrum(const Theme& t, const QImage& mainFrame, const FrameSpec& f);

// The file names writeSkinArt() produces, in the order it writes them.
QStringList skinArtFiles();

// Writes every image of the skin into dir, each also at twice the size as "name@2x.png".
// Returns false with a message on failure.
bool writeSkinArt(const Theme& t, const QString& dir, QString* error);

}  // namespace skinart
