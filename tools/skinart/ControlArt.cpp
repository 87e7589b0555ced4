// Button strips, slider and scroll bar images, the spectrum image, and the table of every
// image a skin ships.
#include <QDir>
#include <QPen>
#include <array>

#include "Canvas.h"
#include "SkinArt.h"

namespace skinart {
namespace {

// The three pointer states a button or thumb frame is painted in. Strips follow this order from
// the left, so a strip runs normal, hover, pressed.
enum class State { Normal, Hover, Pressed };

// The buttons every skin ships. skin.xml gives each control the same w × h.
const std::array<ButtonArt, 25> kButtons{{
    {"btn_menu.png", 22, 18, ButtonKind::Title, Glyph::Menu, 12},
    {"btn_min.png", 22, 18, ButtonKind::Title, Glyph::Minimise, 12},
    {"btn_max.png", 22, 18, ButtonKind::Title, Glyph::Maximise, 12},
    {"btn_close.png", 22, 18, ButtonKind::Close, Glyph::Close, 12},
    {"btn_previous.png", 30, 28, ButtonKind::Transport, Glyph::Previous, 14},
    {"btn_next.png", 30, 28, ButtonKind::Transport, Glyph::Next, 14},
    {"btn_play.png", 40, 40, ButtonKind::Play, Glyph::Play, 16, true, Glyph::Pause},
    {"btn_sound.png", 24, 22, ButtonKind::Tool, Glyph::Sound, 16, true, Glyph::Mute, true},
    {"btn_lrc.png", 30, 24, ButtonKind::Tool, Glyph::Lyric, 16, true, Glyph::Lyric},
    {"btn_share.png", 30, 24, ButtonKind::Tool, Glyph::Share, 16, true, Glyph::Share},
    {"btn_add.png", 26, 22, ButtonKind::Tool, Glyph::Add, 14},
    {"btn_delete.png", 26, 22, ButtonKind::Tool, Glyph::Remove, 14},
    {"btn_sort.png", 26, 22, ButtonKind::Tool, Glyph::Sort, 14},
    {"btn_random.png", 26, 22, ButtonKind::Tool, Glyph::Shuffle, 14},
    {"btn_mode.png", 26, 22, ButtonKind::Tool, Glyph::Repeat, 14},
    {"btn_back.png", 26, 24, ButtonKind::Tool, Glyph::Back, 16},
    {"btn_forward.png", 26, 24, ButtonKind::Tool, Glyph::Forward, 16},
    {"btn_refresh.png", 26, 24, ButtonKind::Tool, Glyph::Refresh, 16},
    {"btn_search.png", 28, 22, ButtonKind::Tool, Glyph::Search, 14},
    {"btn_pageprev.png", 24, 20, ButtonKind::Tool, Glyph::PagePrev, 12},
    {"btn_pagenext.png", 24, 20, ButtonKind::Tool, Glyph::PageNext, 12},
    {"btn_b5.png", 28, 18, ButtonKind::Tool, Glyph::Back5, 16},
    {"btn_f5.png", 28, 18, ButtonKind::Tool, Glyph::Forward5, 16},
    {"btn_slrc.png", 28, 18, ButtonKind::Tool, Glyph::SearchLyric, 14},
    {"btn_dlrc.png", 26, 18, ButtonKind::Tool, Glyph::DesktopLyric, 14},
}};

// The two colours one button frame needs. paintPlain skips a plate whose alpha is zero, so the
// glyph then sits straight on whatever lies beneath.
struct Look {
    QColor plate;  // background plate, transparent for none
    QColor glyph;
};

// Picks colours in this order. The close button returns for every state and ignores checked. A
// checked button flagged checkedIsWarning takes danger tints whose alpha rises 40, 72, 110 from
// normal to pressed. Any other checked button takes the theme's checked fills. Only then come the
// plain states. The final return is reached only if the state is none of the three enumerators.
Look lookOf(const Theme& t, const ButtonArt& b, State s, bool checked) {
    if (b.kind == ButtonKind::Close) {
        switch (s) {
            case State::Normal:
                return {Qt::transparent, t.icon};
            case State::Hover:
                return {t.danger, t.onDanger};
            case State::Pressed:
                return {t.dangerLo, t.onDanger};
        }
    }
    if (checked && b.checkedIsWarning) {
        switch (s) {
            case State::Normal:
                return {withAlpha(t.danger, 40), t.danger};
            case State::Hover:
                return {withAlpha(t.danger, 72), t.danger};
            case State::Pressed:
                return {withAlpha(t.danger, 110), t.dangerLo};
        }
    }
    if (checked) {
        switch (s) {
            case State::Normal:
                return {t.checkedFill, t.accent};
            case State::Hover:
                return {t.checkedHoverFill, t.checkedHoverGlyph};
            case State::Pressed:
                return {t.checkedPressFill, t.accentLo};
        }
    }
    switch (s) {
        case State::Normal:
            return {Qt::transparent, t.icon};
        case State::Hover:
            return {t.hoverFill, t.iconHover};
        case State::Pressed:
            return {t.pressFill, t.iconPressed};
    }
    return {Qt::transparent, t.icon};
}

// Centres a size × size square in the cell using integer division. An odd leftover therefore puts
// the square half a pixel up and left. For example, a 28 × 18 cell with a 16 icon gives the
// offsets (6, 1).
QRect iconBox(const QRect& cell, int size) {
    return QRect(cell.x() + (cell.width() - size) / 2, cell.y() + (cell.height() - size) / 2, size,
                 size);
}

// The plate is inset one pixel on every side, so plates in neighbouring frames of a strip never
// touch. Transport buttons get radius 6 unless the theme's hoverRadius is negative. A negative
// radius is passed to fillRounded unchanged.
void paintPlain(QPainter& p, const QRect& cell, const Theme& t, const ButtonArt& b, State s,
                bool checked) {
    const Look look = lookOf(t, b, s, checked);
    if (look.plate.alpha() > 0) {
        qreal radius = t.hoverRadius;
        if (b.kind == ButtonKind::Transport && radius >= 0) {
            radius = 6;
        }
        fillRounded(p, QRectF(cell).adjusted(1, 1, -1, -1), radius, look.plate);
    }
    // checked is true only in the second half of a checkable strip, so rows without a checked
    // glyph never reach checkedGlyph.
    const Glyph g = checked ? b.checkedGlyph : b.glyph;
    drawGlyph(p, g, iconBox(cell, b.iconSize), look.glyph);
}

// Draws a round face of radius 18 at the cell centre, whatever the cell size. Filled themes get a
// hover halo or an offset shadow, then a vertical gradient disc, then a rim light. When pressed,
// the disc shrinks by a pixel and the glyph moves down one. Other themes get a list-coloured disc
// with a 1.6 px accent ring, which turns to a solid accent fill with a list-coloured glyph when
// pressed. The painter's pen and brush change throughout, so they are saved and restored.
void paintPlay(QPainter& p, const QRect& cell, const Theme& t, const ButtonArt& b, State s,
               bool checked) {
    const QPointF c = QRectF(cell).center();
    const qreal r = 18;
    const Glyph g = checked ? b.checkedGlyph : b.glyph;
    QRect box = iconBox(cell, b.iconSize);
    if (g == Glyph::Play) {
        box.translate(1, 0);  // the triangle's visual centre sits left of its box centre
    }
    p.save();
    if (t.play == PlayFace::Filled) {
        if (s == State::Hover) {
            p.setBrush(withAlpha(t.accent, 56));
            p.drawEllipse(c, r + 2, r + 2);
        } else {
            p.setBrush(withAlpha(QColor(0x10, 0x20, 0x40), 40));
            p.drawEllipse(c + QPointF(0, 1), r, r);
        }
        QColor top = t.accentHi, bottom = t.accent;
        if (s == State::Hover) {
            top = mix(t.accentHi, Qt::white, 0.2);
            bottom = t.accentHi;
        } else if (s == State::Pressed) {
            top = t.accent;
            bottom = t.accentLo;
        }
        const qreal rr = s == State::Pressed ? r - 1 : r;
        p.setBrush(vertical(c.y() - rr, c.y() + rr, top, bottom));
        p.drawEllipse(c, rr, rr);
        // A soft light along the upper rim.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(Qt::white, s == State::Pressed ? 40 : 90), 1));
        // Arc angles are in sixteenths of a degree. This is a 120° sweep from 30° to 150°,
        // counter-clockwise from three o'clock, which runs over the top of the disc. The 1.5 px
        // inset keeps the 1 px pen inside the disc.
        p.drawArc(QRectF(c.x() - rr + 1.5, c.y() - rr + 1.5, 2 * rr - 3, 2 * rr - 3), 30 * 16,
                  120 * 16);
        p.setPen(Qt::NoPen);
        drawGlyph(p, g, box.translated(0, s == State::Pressed ? 1 : 0), t.playGlyph);
    } else {
        QColor fill = t.listBack, ring = t.accent, glyph = t.playGlyph;
        if (s == State::Hover) {
            p.setBrush(withAlpha(t.accent, 46));
            p.drawEllipse(c, r + 2, r + 2);
            fill = mix(t.listBack, t.accent, 0.18);
            ring = t.accentHi;
            glyph = t.accentHi;
        } else if (s == State::Pressed) {
            fill = t.accent;
            ring = t.accent;
            glyph = t.listBack;
        }
        p.setBrush(fill);
        p.drawEllipse(c, r - 0.5, r - 0.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ring, 1.6));
        p.drawEllipse(c, r - 1.3, r - 1.3);
        p.setPen(Qt::NoPen);
        drawGlyph(p, g, box, glyph);
    }
    p.restore();
}

// The radius is half the shorter cell side less one, so a 14 × 14 cell gives r = 6 with a
// one-pixel margin. Without glowControls, the thumb has an offset shadow (except when pressed), an
// edge ring and a face. Hover adds an accent dot and pressed adds a face-coloured dot. With
// glowControls there is no offset shadow: hover puts accentHi inside a thumbShadow ring, and
// pressed shows a translucent accent halo around a white centre.
void paintThumb(QPainter& p, const Theme& t, const QRectF& cell, State s) {
    const QPointF c = cell.center();
    const qreal r = std::min(cell.width(), cell.height()) / 2.0 - 1;
    p.save();
    p.setPen(Qt::NoPen);
    if (!t.glowControls) {
        if (s != State::Pressed) {
            p.setBrush(t.thumbShadow);
            p.drawEllipse(c + QPointF(0, 0.8), r, r);
        }
        switch (s) {
            case State::Normal:
                p.setBrush(t.thumbEdge);
                p.drawEllipse(c, r, r);
                p.setBrush(t.thumbFace);
                p.drawEllipse(c, r - 1, r - 1);
                break;
            case State::Hover:
                p.setBrush(t.accent);
                p.drawEllipse(c, r, r);
                p.setBrush(t.thumbFace);
                p.drawEllipse(c, r - 1.6, r - 1.6);
                p.setBrush(t.accent);
                p.drawEllipse(c, 2, 2);
                break;
            case State::Pressed:
                p.setBrush(t.accentLo);
                p.drawEllipse(c, r, r);
                p.setBrush(t.accent);
                p.drawEllipse(c, r - 1, r - 1);
                p.setBrush(t.thumbFace);
                p.drawEllipse(c, 1.8, 1.8);
                break;
        }
    } else {
        switch (s) {
            case State::Normal:
                p.setBrush(t.thumbEdge);
                p.drawEllipse(c, r - 0.5, r - 0.5);
                p.setBrush(t.thumbFace);
                p.drawEllipse(c, r - 2.3, r - 2.3);
                break;
            case State::Hover:
                p.setBrush(t.thumbShadow);
                p.drawEllipse(c, r, r);
                p.setBrush(t.accentHi);
                p.drawEllipse(c, r - 1.8, r - 1.8);
                break;
            case State::Pressed:
                p.setBrush(withAlpha(t.accent, 120));
                p.drawEllipse(c, r, r);
                p.setBrush(t.accent);
                p.drawEllipse(c, r - 1.2, r - 1.2);
                p.setBrush(QColor(Qt::white));
                p.drawEllipse(c, 1.8, 1.8);
                break;
        }
    }
    p.restore();
}

}  // namespace

// Lays frames side by side in one strip, each b.w wide. There are three frames (normal, hover,
// pressed), or six when the button is checkable, where the last three repeat those states checked.
// For example, btn_play.png is 40 × 40 and checkable, so it becomes 240 × 40 with pause glyphs in
// frames 3–5.
QImage renderButton(const Theme& t, const ButtonArt& b) {
    const int frames = b.checkable ? 6 : 3;
    QImage img = newImage(b.w * frames, b.h);
    QPainter p;
    beginPainter(p, img);
    const State order[] = {State::Normal, State::Hover, State::Pressed};
    for (int i = 0; i < frames; ++i) {
        const QRect cell(i * b.w, 0, b.w, b.h);
        const bool checked = i >= 3;
        if (b.kind == ButtonKind::Play) {
            paintPlay(p, cell, t, b, order[i % 3], checked);
        } else {
            paintPlain(p, cell, t, b, order[i % 3], checked);
        }
    }
    return img;
}

// The image has two rows of height h. The top row holds the three thumb states, each thumbW wide.
// The bottom row holds two 16 px track tiles, empty then filled. The width is at least 32 so both
// tiles fit: for example, a 12-wide volume thumb gives max(36, 32) = 36.
QImage renderSlider(const Theme& t, int thumbW, int h) {
    QImage img = newImage(std::max(3 * thumbW, 32), 2 * h);
    QPainter p;
    beginPainter(p, img);
    const State order[] = {State::Normal, State::Hover, State::Pressed};
    for (int i = 0; i < 3; ++i) {
        paintThumb(p, t, QRectF(i * thumbW, 0, thumbW, h), order[i]);
    }
    // Square track ends: the slider draws the far end cap over an opaque middle tile, so a
    // rounded cap could not show there; both ends stay alike.
    const int ty = h + (h - t.trackHeight) / 2;
    // The track is centred vertically in the second row. With h = 14 and a trackHeight of 4, it
    // starts at y = 19.
    p.fillRect(QRect(0, ty, 16, t.trackHeight), t.trackEmpty);
    p.fillRect(QRect(16, ty, 16, t.trackHeight), t.trackFill);
    return img;
}

// Builds a 40 × 40 image. Three 10 px columns hold the normal, hover and pressed thumb pills, 4 px
// wide in glow themes and 6 px otherwise, both centred at x 5 of their column. The last column is
// the track: list background with a 2 px groove at x 34–35.
QImage renderScrollBar(const Theme& t) {
    QImage img = newImage(40, 40);
    QPainter p;
    beginPainter(p, img);
    const QColor thumbs[] = {t.scrollThumb, t.scrollThumbHover, t.scrollThumbPress};
    const bool slim = t.glowControls;
    for (int i = 0; i < 3; ++i) {
        const QRectF pill = slim ? QRectF(i * 10 + 3, 2, 4, 36) : QRectF(i * 10 + 2, 2, 6, 36);
        fillRounded(p, pill, -1, thumbs[i]);
    }
    p.fillRect(QRect(30, 0, 10, 40), t.listBack);
    p.fillRect(QRect(34, 0, 2, 40), t.scrollGroove);
    return img;
}

// The image is kSpectrumBars × pitch units wide and two kSpectrumH halves tall. The top half
// copies the frame's screen colours down column f.tileX, starting at kSpectrumY. The bottom half
// holds one bar, barWidth wide, at x 0 and a two-row peak mark at x 8. Each unit is written as a
// scale × scale block, and the device pixel ratio is set to scale, so both outputs measure the
// same in logical units. 3780 dots per metre is 96 dpi.
QImage renderSpectrum(const Theme& t, const QImage& mainFrame, const FrameSpec& f) {
    // Pixel by pixel, at the art's scale: a unit row of the bar is `scale` pixel rows.
    const int scale = artScale();
    const int pitch = t.barWidth + 1;
    const int w = kSpectrumBars * pitch, h = kSpectrumH;
    QImage img(w * scale, 2 * h * scale, QImage::Format_ARGB32);
    img.fill(0);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    const QImage frame = mainFrame.convertToFormat(QImage::Format_ARGB32);
    const auto fill = [&](int x, int y, int width, QRgb colour) {
        for (int py = y * scale; py < (y + 1) * scale; ++py)
            for (int px = x * scale; px < (x + width) * scale; ++px)
                img.setPixel(px, py, colour);
    };
    for (int y = 0; y < h; ++y) {
        // The background is the frame's screen, pixel row by pixel row.
        for (int sub = 0; sub < scale; ++sub) {
            const int py = y * scale + sub;
            const QRgb back = frame.pixel(f.tileX * scale, kSpectrumY * scale + py);
            for (int px = 0; px < w * scale; ++px)
                img.setPixel(px, py, back);
        }
        // The bar image is as tall as the display: a short bar shows its lower rows only,
        // so the colour at a bar's top tells its height.
        const qreal k = h > 1 ? static_cast<qreal>(y) / (h - 1) : 1.0;
        QRgb bar = mix(t.barHigh, t.barLow, k).rgba();
        // In LED themes, rows where (h − 1 − y) % 3 == 2 take the screen colour instead of the bar
        // colour, leaving gaps between segments. These are the third, sixth and so on rows counted
        // from the bottom. The colour is read from the first pixel row of that unit row.
        if (t.ledBars && (h - 1 - y) % 3 == 2) {
            bar = frame.pixel(f.tileX * scale, (kSpectrumY + y) * scale);
        }
        fill(0, h + y, t.barWidth, bar);
    }
    for (int y = 0; y < 2; ++y) {
        fill(8, h + y, t.barWidth, t.peak.rgba());
    }
    img.setDevicePixelRatio(scale);
    return img;
}

// Lists names in the same order writeSkinArtAt writes them: three frames, every kButtons entry,
// two sliders, the scroll bar and the spectrum, 32 names in all. The @2x copies are not listed.
QStringList skinArtFiles() {
    QStringList files{QStringLiteral("frame_main.png"), QStringLiteral("frame_share.png"),
                      QStringLiteral("frame_lrc.png")};
    for (const ButtonArt& b : kButtons) {
        files << QString::fromLatin1(b.file);
    }
    files << QStringLiteral("slider_position.png") << QStringLiteral("slider_volume.png")
          << QStringLiteral("scrollbar.png") << QStringLiteral("spectrum.png");
    return files;
}

namespace {

bool writeSkinArtAt(const Theme& t, const QDir& out, const QString& suffix, QString* error) {
    auto save = [&](const QImage& img, QString name) {
        name.insert(name.lastIndexOf(QLatin1Char('.')), suffix);
        if (!savePng(img, out.filePath(name))) {
            *error = QStringLiteral("cannot write %1").arg(out.filePath(name));
            return false;
        }
        return true;
    };

    const FrameSpec mainSpec = mainFrame(t.centreOrnament);
    const QImage main = renderFrame(t, mainSpec);
    if (!save(main, QStringLiteral("frame_main.png")) ||
        !save(renderFrame(t, shareFrame()), QStringLiteral("frame_share.png")) ||
        !save(renderFrame(t, lrcFrame()), QStringLiteral("frame_lrc.png"))) {
        return false;
    }
    for (const ButtonArt& b : kButtons) {
        if (!save(renderButton(t, b), QString::fromLatin1(b.file))) {
            return false;
        }
    }
    return save(renderSlider(t, 14, 14), QStringLiteral("slider_position.png")) &&
           save(renderSlider(t, 12, 14), QStringLiteral("slider_volume.png")) &&
           save(renderScrollBar(t), QStringLiteral("scrollbar.png")) &&
           save(renderSpectrum(t, main, mainSpec), QStringLiteral("spectrum.png"));
}

}  // namespace

// Renders at art scale 1, then at 2, by switching the shared scale setting. The 2× pass runs only
// if the first pass succeeded. The scale is set back to 1 whether or not either pass failed.
// Returns false with error set if the directory cannot be created or any file cannot be written.
bool writeSkinArt(const Theme& t, const QString& dir, QString* error) {
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    // Each image twice: as skin.xml's rectangles measure it, and at twice the size for
    // high-density screens ("name@2x.png" beside it).
    const QDir out(dir);
    setArtScale(1);
    const bool plain = writeSkinArtAt(t, out, QString(), error);
    setArtScale(2);
    const bool dense = plain && writeSkinArtAt(t, out, QStringLiteral("@2x"), error);
    setArtScale(1);
    return dense;
}

}  // namespace skinart
