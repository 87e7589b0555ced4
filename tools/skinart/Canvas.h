// Drawing helpers shared by all skin art: fresh transparent images, rounded shapes, crisp
// 1-px lines, colour mixing, the all-or-nothing alpha that window shapes are cut from, and
// PNG output that is byte-for-byte the same on every run.
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QString>

namespace skinart {

// The scale art is drawn at: 1, or 2 for the "name@2x.png" images of high-density
// screens. Every image newImage() makes has this many pixels per unit across, and a
// painter on it takes units, so the same drawing code draws both sizes.
int artScale();
void setArtScale(int scale);

// A transparent premultiplied image of w × h units (at artScale()) to paint on.
QImage newImage(int w, int h);

// A painter with antialiasing on, as every piece of art wants it.
void beginPainter(QPainter& p, QImage& img);

QPainterPath roundedPath(const QRectF& r, qreal radius);

// Fills r with radius corners; radius < 0 gives a pill (half the shorter side).
void fillRounded(QPainter& p, const QRectF& r, qreal radius, const QBrush& brush);

// A rounded panel with a 1-px edge: the edge colour fills r, the inside (inset by one pixel,
// radius one less) takes the fill brush, so the edge stays exactly one pixel wide.
void edgedPanel(QPainter& p, const QRect& r, qreal radius, const QColor& edge, const QBrush& fill);

// 1-px lines on whole pixels (filled spans, no antialiasing involved).
void hline(QPainter& p, int x1, int x2, int y, const QColor& c);
void vline(QPainter& p, int x, int y1, int y2, const QColor& c);
void frameRect(QPainter& p, const QRect& r, const QColor& c);

QLinearGradient vertical(qreal y0, qreal y1, const QColor& top, const QColor& bottom);
QColor mix(const QColor& a, const QColor& b, qreal t);
QColor withAlpha(QColor c, int alpha);

// Paints layer over dst only inside path (antialiased edge), leaving dst elsewhere.
void drawMasked(QImage& dst, const QImage& layer, const QPainterPath& path);

// Straight-alpha copy of img in which every pixel is either opaque or fully transparent
// (alpha 128 and up counts as inside). Window shapes keep only opaque corner pixels, so a
// frame drawn this way looks on screen exactly as it does in the file.
QImage binaryAlpha(const QImage& img);

// Writes img as a PNG with alpha and nothing that varies between runs.
bool savePng(const QImage& img, const QString& path);

}  // namespace skinart
