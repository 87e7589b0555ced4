// Window frames: body, title bar with the brand, the screen panel, the search field, the
// well around the list and the bottom bar, all drawn at the window's design size.
#include <QPainterPath>
#include <QPen>

#include "Canvas.h"
#include "SkinArt.h"

namespace skinart {
namespace {

// "Velmo" in geometric strokes; no font is involved, so the art is the same everywhere.
void drawWordmark(QPainter& p, QPointF at, const QColor& c) {
    const qreal x = at.x(), y = at.y();
    QPainterPath path;
    // V
    path.moveTo(x + 0.2, y - 10);
    path.lineTo(x + 3.8, y);
    path.lineTo(x + 7.4, y - 10);
    // e
    qreal e = x + 9.6;
    path.moveTo(e + 0.5, y - 3.7);
    path.lineTo(e + 7.0, y - 3.7);
    path.arcTo(QRectF(e, y - 7.4, 7.4, 7.4), 0, 300);
    // l
    qreal l = e + 10.0;
    path.moveTo(l, y - 11);
    path.lineTo(l, y);
    // m
    qreal m = l + 3.2;
    path.moveTo(m, y);
    path.lineTo(m, y - 7.3);
    path.moveTo(m, y - 4.6);
    path.arcTo(QRectF(m, y - 7.4, 4.0, 5.6), 180, -180);
    path.lineTo(m + 4.0, y);
    path.moveTo(m + 4.0, y - 4.6);
    path.arcTo(QRectF(m + 4.0, y - 7.4, 4.0, 5.6), 180, -180);
    path.lineTo(m + 8.0, y);
    // o
    qreal o = m + 10.4;
    path.addEllipse(QRectF(o, y - 7.4, 7.4, 7.4));

    p.save();
    p.setPen(QPen(c, 1.45, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void drawLogo(QPainter& p, const Theme& t, int x, int y) {
    const QRectF box(x, y, 16, 16);
    fillRounded(p, box, 4, vertical(y, y + 16, t.logoTop, t.logoBottom));
    drawGlyph(p, Glyph::Note, QRect(x + 2, y + 2, 12, 12), t.logoNote);
}

void drawGrip(QPainter& p, const Theme& t, int w, int h) {
    static constexpr int kDots[][2] = {{-5, -5},  {-9, -5}, {-5, -9},
                                       {-13, -5}, {-9, -9}, {-5, -13}};
    for (const auto& d : kDots) {
        const int x = w + d[0] - 1, y = h + d[1] - 1;
        p.fillRect(QRect(x + 1, y + 1, 2, 2), t.gripLight);
        p.fillRect(QRect(x, y, 2, 2), t.gripDot);
    }
}

// The top-centre piece: a glow along the top edge and a small level-meter mark.
void drawOrnament(QPainter& p, const Theme& t, const FrameSpec& f) {
    const int x0 = f.centreX();
    QLinearGradient glow(x0, 0, x0 + f.tcW, 0);
    glow.setColorAt(0, withAlpha(t.accent, 0));
    glow.setColorAt(0.5, withAlpha(t.accent, 200));
    glow.setColorAt(1, withAlpha(t.accent, 0));
    p.fillRect(QRect(x0, 1, f.tcW, 1), glow);
    QLinearGradient soft(x0, 0, x0 + f.tcW, 0);
    soft.setColorAt(0, withAlpha(t.accent, 0));
    soft.setColorAt(0.5, withAlpha(t.accent, 60));
    soft.setColorAt(1, withAlpha(t.accent, 0));
    p.fillRect(QRect(x0, 2, f.tcW, 1), soft);

    static constexpr int kHeights[] = {5, 9, 6, 8};
    const int cx = x0 + f.tcW / 2;
    const int base = f.titleH / 2 + 5;
    for (int i = 0; i < 4; ++i) {
        const int x = cx - 7 + i * 4;
        const QColor c = mix(t.accentLo, t.accent, i % 2 ? 1.0 : 0.55);
        p.fillRect(QRect(x, base - kHeights[i], 2, kHeights[i]), c);
    }
}

}  // namespace

QImage renderFrame(const Theme& t, const FrameSpec& f) {
    QImage layer = newImage(f.w, f.h);
    {
        QPainter p;
        beginPainter(p, layer);
        p.fillRect(layer.rect(), t.face);

        // Title bar with a light first row and a rule under it.
        p.fillRect(QRect(0, 0, f.w, f.titleH), vertical(0, f.titleH, t.titleTop, t.titleBottom));
        hline(p, 0, f.w - 1, 1, t.bevel);
        hline(p, 0, f.w - 1, f.titleH, t.titleRule);

        if (!f.screen.isNull()) {
            const QRect& s = f.screen;
            edgedPanel(p, s, t.screenRadius, t.screenEdge,
                       vertical(s.top() + 1, s.bottom(), t.screenTop, t.screenBottom));
            hline(p, s.left() + t.screenRadius, s.right() - t.screenRadius, s.bottom() + 1,
                  t.screenLine);
        }
        if (!f.field.isNull()) {
            const QRect& s = f.field;
            edgedPanel(p, s, -1, t.fieldEdge, t.fieldFill);
            const int r = s.height() / 2;
            hline(p, s.left() + r, s.right() - r, s.bottom() + 1, t.screenLine);
        }

        // The well: a 1-px line just outside the area the list (or panel) covers.
        p.fillRect(f.well, t.listBack);
        frameRect(p, f.well.adjusted(-1, -1, 1, 1), t.wellEdge);

        // Bottom bar below the well's bottom line.
        const int barY = f.well.bottom() + 2;
        p.fillRect(QRect(0, barY, f.w, f.h - barY), vertical(barY, f.h, t.barTop, t.barBottom));

        if (f.brand) {
            drawLogo(p, t, 10, (f.titleH - 16) / 2);
            drawWordmark(p, QPointF(32, f.titleH / 2 + 5), t.wordmark);
        }
        if (f.tcW > 0) {
            drawOrnament(p, t, f);
        }
        if (f.grip) {
            drawGrip(p, t, f.w, f.h);
        }
    }

    // The outline colour fills the window's rounded outline; the body goes inside it with a
    // one-pixel inset, so the edge is a clean hairline all round, corners included.
    QImage frame = newImage(f.w, f.h);
    {
        QPainter p;
        beginPainter(p, frame);
        fillRounded(p, QRectF(0, 0, f.w, f.h), t.radius, t.outline);
    }
    drawMasked(frame, layer, roundedPath(QRectF(1, 1, f.w - 2, f.h - 2), t.radius - 1));
    return binaryAlpha(frame);
}

}  // namespace skinart
