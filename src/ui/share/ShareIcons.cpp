#include "ui/share/ShareIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace velmo {

namespace {

const QColor kBlue(0x2d, 0x6e, 0xa8);
const QColor kGreen(0x2f, 0x9e, 0x6b);
const QColor kGrey(0x8a, 0x97, 0xa5);

// A quaver: the head at the lower left, the stem and flag to the right.
void DrawNote(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The head spans x 4 to 10.5. The stem, at x 9 to 10.6, overlaps the head's right side, so the
    // two join.
    p.drawEllipse(QRectF(4, 12, 6.5, 5));
    p.fillRect(QRectF(9, 3, 1.6, 12), color);
    QPainterPath flag;
    flag.moveTo(10.5, 3);
    // The two curves run out from the stem top to (14, 10) and back to (10.5, 6.5); closing the
    // path gives a filled, curved flag.
    flag.cubicTo(13, 4.5, 15.5, 6, 14, 10);
    flag.cubicTo(14, 7.5, 12.5, 6.5, 10.5, 6.5);
    flag.closeSubpath();
    p.drawPath(flag);
}

void DrawCheck(QPainter& p) {
    p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(11, 13.5), QPointF(13.5, 16.5), QPointF(18, 10)}));
}

void DrawPlay(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(2, 2, 16, 16));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(8, 6), QPointF(14.5, 10), QPointF(8, 14)}));
}

void DrawAdd(QPainter& p) {
    p.setPen(QPen(kBlue, 1.4));
    p.setBrush(Qt::white);
    // The 1.4 pen puts half its width outside the path, so the stroke's outer edge runs from 2.7 −
    // 0.7 = 2 to 17.3 + 0.7 = 18. That is the same extent as the play disc.
    p.drawRoundedRect(QRectF(2.7, 2.7, 14.6, 14.6), 3, 3);
    // Flat caps end the cross arms exactly at 6 and 14.
    p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(10, 6), QPointF(10, 14));
    p.drawLine(QPointF(6, 10), QPointF(14, 10));
}

// A small round bullet: detail rows sit under their result.
void DrawDetail(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawEllipse(QRectF(7.5, 7.5, 5, 5));
}

QPixmap Draw(int index) {
    QPixmap pixmap(kShareIconSize, kShareIconSize);
    // Paints the share window's icons at kShareIconSize square, once each. The first ShareIcon
    // call fills a static array through Draw. Draw picks a shape painter for each index, and the
    // "used" result is the grey note with a green check on top. Shapes use fixed coordinates up to
    // 18 and are not scaled to the size.
    pixmap.fill(Qt::transparent);
    // Starting transparent leaves only the shape visible.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
        case kIconResultNew:
            DrawNote(p, kBlue);
            break;
        case kIconPlay:
            DrawPlay(p);
            break;
        case kIconDetail:
            DrawDetail(p);
            break;
        case kIconAdd:
            DrawAdd(p);
            break;
        case kIconResultUsed:
            DrawNote(p, kGrey);
            DrawCheck(p);
            break;
        default:
            // An index without a shape keeps the transparent pixmap.
            break;
    }
    return pixmap;
}

}  // namespace

const QPixmap& ShareIcon(int index) {
    // The lambda runs once, on the first call, and paints every icon.
    static const std::array<QPixmap, kShareIconCount> icons = [] {
        std::array<QPixmap, kShareIconCount> all;
        for (int i = 0; i < kShareIconCount; ++i)
            all[i] = Draw(i);
        return all;
    }();
    static const QPixmap none;
    // A negative or too-large index gets the empty pixmap instead of reading past the array.
    return index >= 0 && index < kShareIconCount ? icons[index] : none;
}

}  // namespace velmo
