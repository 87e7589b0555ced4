#include "ui/tray/AppIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velmo {

namespace {

// Drawn on a 64-unit grid and scaled, so small sizes keep the same shapes.
QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(0x5A, 0xA6, 0xF5));
    tile.setColorAt(1, QColor(0x1D, 0x6A, 0xD4));
    p.setPen(QPen(QColor(0x17, 0x58, 0xB5), 1.5));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);

    // Three spectrum bars along the bottom.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xB5, 0xD6, 0xFB));
    const qreal heights[] = {10, 16, 7};
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(36 + i * 7.5, 54 - heights[i], 5.5, heights[i]), 1.5, 1.5);

    // The double note.
    QLinearGradient ink(0, 10, 0, 52);
    ink.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    ink.setColorAt(1, QColor(0xD8, 0xE9, 0xFF));
    p.setBrush(ink);
    QPainterPath note;
    note.addRect(QRectF(22, 14, 4.5, 30));  // left stem
    note.addRect(QRectF(42, 10, 4.5, 28));  // right stem
    QPainterPath beam;                      // slanted beam
    beam.moveTo(22, 14);
    beam.lineTo(46.5, 10);
    beam.lineTo(46.5, 18);
    beam.lineTo(22, 22);
    beam.closeSubpath();
    note.addPath(beam);
    note.addEllipse(QPointF(18.5, 45), 8, 6);  // left head
    note.addEllipse(QPointF(38.5, 39), 8, 6);  // right head
    note.setFillRule(Qt::WindingFill);
    p.drawPath(note);
    return pixmap;
}

QIcon DrawEverySize() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(DrawIcon(size));
    return icon;
}

// The icon is drawn when a picture of it is first asked for, not when it is handed over:
// the tray takes it while the main window is being made and shows it only after the
// window's first paint, which the drawing would otherwise delay.
class DrawnWhenAsked : public QIconEngine {
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Drawn().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Drawn().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Drawn().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Drawn().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("VelmoDrawnWhenAsked"); }
    // QIcon owns the engine it is given and each copy it clones.
    QIconEngine* clone() const override { return new DrawnWhenAsked(*this); }

  private:
    const QIcon& Drawn() {
        if (drawn_.isNull())
            drawn_ = DrawEverySize();
        return drawn_;
    }

    QIcon drawn_;
};

}  // namespace

QIcon VelmoAppIcon() {
    return QIcon(new DrawnWhenAsked);
}

QIcon ApplicationIconOrOwn() {
    const QIcon own = QGuiApplication::windowIcon();
    return own.isNull() ? VelmoAppIcon() : own;
}

}  // namespace velmo
