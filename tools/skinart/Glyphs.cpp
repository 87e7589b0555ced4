/*
 * Draws each Glyph as vector shapes on a 16-unit grid scaled into the given box, so one shape set
 * serves every icon size. drawGlyph saves the painter, turns on antialiasing, clears the pen,
 * builds a Grid over the box and dispatches on the glyph. Grid converts unit coordinates to pixels
 * and paints in one colour; its fill, stroke and disc calls each clear the pen or brush they set
 * once the shape is drawn. The speaker, five and note helpers are built from the same Grid calls
 * and reused by several glyphs. The painter is restored at the end, so the caller's pen, brush and
 * hints are unchanged.
 */
#include "Glyphs.h"

#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace skinart {
namespace {

// Maps the 16-unit design grid onto a box.
class Grid {
  public:
    // The unit u_ comes from the box width alone, so a box that is not square is scaled on both
    // axes by its width. For example, a 12 px box makes one unit 0.75 px. The Grid holds a
    // reference to the painter and must not outlive it.
    Grid(QPainter& p, const QRect& box, const QColor& c)
        : p_(p), x0_(box.x()), y0_(box.y()), u_(box.width() / 16.0), c_(c) {}

    QPointF pt(qreal x, qreal y) const { return {x0_ + x * u_, y0_ + y * u_}; }
    qreal len(qreal v) const { return v * u_; }

    // A filled bar snapped to whole pixels, never thinner than one pixel.
    void bar(qreal x, qreal y, qreal w, qreal h) const {
        // Origin and size are rounded separately, so an edge can land a pixel off the exact
        // rectangle. A width or height that rounds to zero is still drawn 1 px thick.
        const int px = static_cast<int>(std::round(x0_ + x * u_));
        const int py = static_cast<int>(std::round(y0_ + y * u_));
        const int pw = std::max(1, static_cast<int>(std::round(w * u_)));
        const int ph = std::max(1, static_cast<int>(std::round(h * u_)));
        p_.fillRect(QRect(px, py, pw, ph), c_);
    }

    // The polygon is closed, then filled and outlined by a pen one unit wide. The shape therefore
    // reaches half a unit past the given points, and its tips come out rounded. Pen and brush are
    // both cleared afterwards.
    void fill(const QPolygonF& poly) const {
        QPainterPath path;
        path.addPolygon(poly);
        path.closeSubpath();
        // A thin pen of the same colour rounds the triangle tips a little.
        p_.setPen(QPen(c_, len(1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p_.setBrush(c_);
        p_.drawPath(path);
        p_.setPen(Qt::NoPen);
        p_.setBrush(Qt::NoBrush);
    }

    // Maps each unit point through pt, keeping the given order.
    QPolygonF poly(std::initializer_list<QPointF> units) const {
        QPolygonF out;
        for (const QPointF& u : units) {
            out << pt(u.x(), u.y());
        }
        return out;
    }

    // The width is in units but never below 1.2 px, so strokes stay visible in small boxes. For
    // example, width 1.4 at 0.75 px per unit is 1.05 px, raised to 1.2. The pen is cleared
    // afterwards and the brush left empty.
    void stroke(const QPainterPath& path, qreal width) const {
        p_.setPen(
            QPen(c_, std::max<qreal>(1.2, len(width)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p_.setBrush(Qt::NoBrush);
        p_.drawPath(path);
        p_.setPen(Qt::NoPen);
    }

    void line(qreal x1, qreal y1, qreal x2, qreal y2, qreal width) const {
        QPainterPath path;
        path.moveTo(pt(x1, y1));
        path.lineTo(pt(x2, y2));
        stroke(path, width);
    }

    // The first point starts the path and each later point adds a straight segment. An empty list
    // strokes an empty path.
    void polyline(std::initializer_list<QPointF> units, qreal width) const {
        QPainterPath path;
        bool first = true;
        for (const QPointF& u : units) {
            if (first) {
                path.moveTo(pt(u.x(), u.y()));
                first = false;
            } else {
                path.lineTo(pt(u.x(), u.y()));
            }
        }
        stroke(path, width);
    }

    // The radius is in units and equal on both axes. The brush is cleared again afterwards.
    void disc(qreal cx, qreal cy, qreal r) const {
        p_.setBrush(c_);
        p_.drawEllipse(pt(cx, cy), len(r), len(r));
        p_.setBrush(Qt::NoBrush);
    }

    QRectF rect(qreal x, qreal y, qreal w, qreal h) const {
        return {pt(x, y), QSizeF(len(w), len(h))};
    }

    QPainter& painter() const { return p_; }
    const QColor& colour() const { return c_; }

  private:
    QPainter& p_;
    qreal x0_, y0_, u_;
    QColor c_;
};

// A six-point speaker cone spanning x 1.5–8.5, shared by Sound and Mute so the waves or cross can
// sit to its right.
void speaker(const Grid& g) {
    g.fill(g.poly({{1.5, 6}, {4.5, 6}, {8.5, 2.5}, {8.5, 13.5}, {4.5, 10}, {1.5, 10}}));
}

// The digit five, drawn as one stroke in the box x0 … x0+5.5, y 3 … 13.
void five(const Grid& g, qreal x0) {
    QPainterPath path;
    path.moveTo(g.pt(x0 + 5.2, 3.5));
    path.lineTo(g.pt(x0 + 1.0, 3.5));
    path.lineTo(g.pt(x0 + 0.6, 7.8));
    path.cubicTo(g.pt(x0 + 2.2, 6.6), g.pt(x0 + 5.8, 6.8), g.pt(x0 + 5.6, 10.0));
    path.cubicTo(g.pt(x0 + 5.4, 13.6), g.pt(x0 + 1.6, 13.8), g.pt(x0 + 0.2, 12.0));
    g.stroke(path, 1.5);
}

// The stem width grows with scale but never drops below 1.12 units (1.4 × 0.8). For example, a
// stem top at (10.5, 2.5) with scale 1.15 puts the head centre at (8.085, 12.85) and the stem
// bottom at y 12.62.
void note(const Grid& g, qreal x, qreal y, qreal scale) {
    // Head, stem and flag of an eighth note whose stem top is at (x, y).
    const qreal w = 1.4 * std::max<qreal>(scale, 0.8);
    auto& p = g.painter();
    p.save();
    // The head is tilted under a translated, rotated painter between save and restore, so the
    // rotation does not reach the stem and flag drawn after it.
    p.translate(g.pt(x - 2.1 * scale, y + 9.0 * scale));
    p.rotate(-25);
    p.setBrush(g.colour());
    p.drawEllipse(QPointF(0, 0), g.len(2.6 * scale), g.len(1.9 * scale));
    p.restore();
    p.setBrush(Qt::NoBrush);
    g.line(x, y, x, y + 8.8 * scale, w);
    QPainterPath flag;
    flag.moveTo(g.pt(x, y));
    flag.cubicTo(g.pt(x + 0.4 * scale, y + 2.0 * scale), g.pt(x + 3.2 * scale, y + 2.2 * scale),
                 g.pt(x + 2.8 * scale, y + 5.2 * scale));
    g.stroke(flag, w);
}

}  // namespace

void drawGlyph(QPainter& p, Glyph glyph, const QRect& box, const QColor& c) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    const Grid g(p, box, c);
    switch (glyph) {
        case Glyph::Play:
            g.fill(g.poly({{4.5, 2.5}, {13.5, 8}, {4.5, 13.5}}));
            break;
        case Glyph::Pause:
            g.bar(3.5, 2.5, 3.5, 11);
            g.bar(9, 2.5, 3.5, 11);
            break;
        case Glyph::Next:
            g.fill(g.poly({{2.5, 3}, {10, 8}, {2.5, 13}}));
            g.bar(11, 3, 2.5, 10);
            break;
        case Glyph::Previous:
            g.bar(2.5, 3, 2.5, 10);
            g.fill(g.poly({{13.5, 3}, {6, 8}, {13.5, 13}}));
            break;
        case Glyph::Menu:
            g.bar(2, 3, 12, 2);
            g.bar(2, 7, 12, 2);
            g.bar(2, 11, 12, 2);
            break;
        case Glyph::Minimise:
            g.bar(2, 10, 12, 2);
            break;
        case Glyph::Maximise: {
            // Drawn with whole-pixel fills on the aligned rectangle rather than a stroke. The top
            // edge is 2 px thick and the other three edges 1 px.
            const QRect r = g.rect(2.5, 2.5, 11, 11).toAlignedRect();
            p.fillRect(QRect(r.left(), r.top(), r.width(), 2), c);
            p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
            p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
            p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
            break;
        }
        case Glyph::Close:
            g.line(3.5, 3.5, 12.5, 12.5, 1.9);
            g.line(12.5, 3.5, 3.5, 12.5, 1.9);
            break;
        case Glyph::Add:
            g.bar(7, 2, 2, 12);
            g.bar(2, 7, 12, 2);
            break;
        case Glyph::Remove:
            g.bar(2, 7, 12, 2);
            break;
        case Glyph::Sort:
            g.bar(1.5, 3, 9, 2);
            g.bar(1.5, 7, 6.5, 2);
            g.bar(1.5, 11, 4, 2);
            g.line(12.5, 3, 12.5, 12, 1.6);
            g.polyline({{10.2, 10}, {12.5, 12.8}, {14.8, 10}}, 1.6);
            break;
        case Glyph::Repeat:
            g.polyline({{2.5, 9.5}, {2.5, 4.5}, {11, 4.5}}, 1.6);
            g.fill(g.poly({{10.5, 1.8}, {14, 4.5}, {10.5, 7.2}}));
            g.polyline({{13.5, 6.5}, {13.5, 11.5}, {5, 11.5}}, 1.6);
            g.fill(g.poly({{5.5, 8.8}, {2, 11.5}, {5.5, 14.2}}));
            break;
        case Glyph::Shuffle: {
            QPainterPath a;
            a.moveTo(g.pt(1.5, 4.5));
            a.lineTo(g.pt(4, 4.5));
            a.cubicTo(g.pt(8, 4.5), g.pt(7.5, 11.5), g.pt(11.5, 11.5));
            g.stroke(a, 1.6);
            QPainterPath b;
            b.moveTo(g.pt(1.5, 11.5));
            b.lineTo(g.pt(4, 11.5));
            b.cubicTo(g.pt(8, 11.5), g.pt(7.5, 4.5), g.pt(11.5, 4.5));
            g.stroke(b, 1.6);
            g.fill(g.poly({{11, 2}, {14.5, 4.5}, {11, 7}}));
            g.fill(g.poly({{11, 9}, {14.5, 11.5}, {11, 14}}));
            break;
        }
        case Glyph::Share:
            g.line(4, 8, 12, 3.8, 1.4);
            g.line(4, 8, 12, 12.2, 1.4);
            g.disc(12, 3.8, 2.4);
            g.disc(4, 8, 2.4);
            g.disc(12, 12.2, 2.4);
            break;
        case Glyph::Lyric:
            g.bar(1, 3, 7, 2);
            g.bar(1, 7, 7, 2);
            g.bar(1, 11, 4, 2);
            note(g, 13, 2.5, 1.0);
            break;
        case Glyph::Sound: {
            speaker(g);
            QPainterPath w1;
            // Each wave runs from 60° clockwise through −60°, the right-hand side of its ellipse.
            // The outer ellipse is larger, so the two arcs nest.
            w1.arcMoveTo(g.rect(7.5, 5, 5, 6), 60);
            w1.arcTo(g.rect(7.5, 5, 5, 6), 60, -120);
            g.stroke(w1, 1.4);
            QPainterPath w2;
            w2.arcMoveTo(g.rect(7, 2.5, 8, 11), 60);
            w2.arcTo(g.rect(7, 2.5, 8, 11), 60, -120);
            g.stroke(w2, 1.4);
            break;
        }
        case Glyph::Mute:
            speaker(g);
            g.line(10.5, 5.5, 15, 10.5, 1.6);
            g.line(15, 5.5, 10.5, 10.5, 1.6);
            break;
        case Glyph::Back:
            g.line(3, 8, 13.5, 8, 1.7);
            g.polyline({{7.5, 3.5}, {3, 8}, {7.5, 12.5}}, 1.7);
            break;
        case Glyph::Forward:
            g.line(2.5, 8, 13, 8, 1.7);
            g.polyline({{8.5, 3.5}, {13, 8}, {8.5, 12.5}}, 1.7);
            break;
        case Glyph::Refresh: {
            QPainterPath arc;
            const QRectF r = g.rect(2.5, 2.5, 11, 11);
            arc.arcMoveTo(r, 60);
            // Starts at 60° and sweeps 270° counter-clockwise, leaving a 90° gap on the upper
            // right where the arrowhead triangle sits.
            arc.arcTo(r, 60, 270);
            g.stroke(arc, 1.7);
            g.fill(g.poly({{9.2, 0.6}, {13.6, 3.4}, {9.0, 6.2}}));
            break;
        }
        case Glyph::Search: {
            QPainterPath ring;
            ring.addEllipse(g.rect(2, 2, 9, 9));
            g.stroke(ring, 1.7);
            g.line(10, 10, 14, 14, 2.2);
            break;
        }
        case Glyph::Back5:
            // Back5 and Forward5 share the horizontal bar, a dot and the digit five drawn from x
            // 9.4. Forward5 adds a vertical bar centred on the same point, turning the bar into a
            // plus.
            g.bar(0, 7.4, 5.5, 1.6);
            g.disc(7.2, 12.6, 1.0);
            five(g, 9.4);
            break;
        case Glyph::Forward5:
            g.bar(0, 7.4, 5.5, 1.6);
            g.bar(2, 5.4, 1.6, 5.6);
            g.disc(7.2, 12.6, 1.0);
            five(g, 9.4);
            break;
        case Glyph::DesktopLyric: {
            QPainterPath screen;
            screen.addRoundedRect(g.rect(1.5, 2, 13, 9.5), g.len(1.5), g.len(1.5));
            g.stroke(screen, 1.4);
            g.bar(4, 5, 8, 1.6);
            g.bar(5.5, 7.6, 5, 1.6);
            g.bar(5, 13, 6, 1.5);
            g.bar(7.3, 11.5, 1.4, 2);
            break;
        }
        case Glyph::SearchLyric: {
            g.bar(1, 3, 8, 1.8);
            g.bar(1, 7, 4.5, 1.8);
            g.bar(1, 11, 3.5, 1.8);
            QPainterPath ring;
            ring.addEllipse(g.rect(6.5, 6, 6.5, 6.5));
            g.stroke(ring, 1.5);
            g.line(12, 11.5, 14.8, 14.3, 1.9);
            break;
        }
        case Glyph::PagePrev:
            g.polyline({{10, 3}, {5.5, 8}, {10, 13}}, 1.9);
            break;
        case Glyph::PageNext:
            g.polyline({{6, 3}, {10.5, 8}, {6, 13}}, 1.9);
            break;
        case Glyph::Note:
            note(g, 10.5, 2.5, 1.15);
            break;
    }
    p.restore();
}

}  // namespace skinart
