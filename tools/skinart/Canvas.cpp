/*
 * Implements the drawing helpers declared in Canvas.h for skin art. One file-wide scale, set with
 * setArtScale, fixes how many pixels each unit gets in every image newImage makes. Because those
 * images carry that scale as their device pixel ratio, painters work in units and one piece of
 * drawing code serves both sizes. Shapes are built by roundedPath, and edgedPanel lays two such
 * fills on top of each other. drawMasked cuts a layer with an antialiased coverage mask, while
 * binaryAlpha and savePng convert to straight ARGB32 before their per-pixel passes. Images keep
 * the scale they were made at, so setArtScale has to run before newImage.
 */
#include "Canvas.h"

#include <QImageWriter>
#include <algorithm>

namespace skinart {

namespace {

// Read by newImage and artScale and written only by setArtScale. There is one value for the whole
// program, not one per image.
int currentScale = 1;

}  // namespace

int artScale() {
    return currentScale;
}

void setArtScale(int scale) {
    // 0 and negative scales become 1, so newImage never makes a zero-sized image.
    currentScale = std::max(scale, 1);
}

QImage newImage(int w, int h) {
    // newImage(10, 4) at scale 2 gives 20×8 pixels with ratio 2. A painter filling a 10-unit-wide
    // rect then covers all 20 pixel columns.
    QImage img(w * currentScale, h * currentScale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(currentScale);
    img.fill(Qt::transparent);
    // Fixed resolution so the PNG's pHYs chunk never depends on the environment.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    return img;
}

void beginPainter(QPainter& p, QImage& img) {
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setPen(Qt::NoPen);
}

QPainterPath roundedPath(const QRectF& r, qreal radius) {
    QPainterPath path;
    // A negative radius means a pill. A 40×10 rect gets radius 5.
    if (radius < 0) {
        radius = std::min(r.width(), r.height()) / 2.0;
    }
    // A zero radius, including the pill of a zero-height rect, gives plain square corners.
    if (radius <= 0) {
        path.addRect(r);
    } else {
        path.addRoundedRect(r, radius, radius);
    }
    return path;
}

void fillRounded(QPainter& p, const QRectF& r, qreal radius, const QBrush& brush) {
    p.fillPath(roundedPath(r, radius), brush);
}

void edgedPanel(QPainter& p, const QRect& r, qreal radius, const QColor& edge, const QBrush& fill) {
    if (radius < 0) {
        radius = std::min(r.width(), r.height()) / 2.0;
    }
    fillRounded(p, QRectF(r), radius, edge);
    // The inside is inset by one unit per side with the radius one less, clamped at 0. Radius 4
    // gives an inner radius of 3, so the edge ring keeps one width all round the corners.
    fillRounded(p, QRectF(r).adjusted(1, 1, -1, -1), std::max<qreal>(radius - 1, 0), fill);
}

void hline(QPainter& p, int x1, int x2, int y, const QColor& c) {
    // Both ends are included: hline(p, 2, 5, …) fills 4 pixels, x = 2 to 5.
    p.fillRect(QRect(x1, y, x2 - x1 + 1, 1), c);
}

void vline(QPainter& p, int x, int y1, int y2, const QColor& c) {
    p.fillRect(QRect(x, y1, 1, y2 - y1 + 1), c);
}

void frameRect(QPainter& p, const QRect& r, const QColor& c) {
    hline(p, r.left(), r.right(), r.top(), c);
    hline(p, r.left(), r.right(), r.bottom(), c);
    vline(p, r.left(), r.top(), r.bottom(), c);
    vline(p, r.right(), r.top(), r.bottom(), c);
}

QLinearGradient vertical(qreal y0, qreal y1, const QColor& top, const QColor& bottom) {
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QColor mix(const QColor& a, const QColor& b, qreal t) {
    // Rounds to nearest. Mixing 0 and 255 at t = 0.5 gives 127.5 + 0.5, truncated to 128.
    auto lerp = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

void drawMasked(QImage& dst, const QImage& layer, const QPainterPath& path) {
    // Raster clipping is not antialiased, so the soft edge comes from a coverage mask.
    QImage mask(layer.size(), QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(layer.devicePixelRatio());
    mask.fill(Qt::transparent);
    {
        QPainter mp;
        beginPainter(mp, mask);
        // Antialiasing from beginPainter gives edge pixels partial alpha, which becomes the soft
        // edge.
        mp.fillPath(path, Qt::black);
    }
    // The copy is cut, so the caller's layer stays unchanged.
    QImage masked = layer;
    {
        QPainter lp(&masked);
        // DestinationIn keeps each layer pixel scaled by the mask's alpha there, so anything
        // outside the path becomes transparent.
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(0, 0, mask);
    }
    QPainter p(&dst);
    p.drawImage(0, 0, masked);
}

QImage binaryAlpha(const QImage& img) {
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Alpha 128 to 255 becomes 255 with RGB kept. Alpha 0 to 127 becomes fully zero.
            row[x] = qAlpha(row[x]) >= 128 ? (row[x] | 0xff000000u) : 0u;
        }
    }
    return out;
}

bool savePng(const QImage& img, const QString& path) {
    // The conversion turns premultiplied colour back into straight colour, which the zeroing pass
    // below and PNG both work in.
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    out.setDotsPerMeterX(3780);
    out.setDotsPerMeterY(3780);
    // Fully transparent pixels carry no colour; zero them so the file does not keep stray
    // values from how the pixel came to be transparent.
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if (qAlpha(row[x]) == 0) {
                row[x] = 0;
            }
        }
    }
    QImageWriter writer(path, "png");
    // 9 asks for the strongest compression. write returns false if the file cannot be written.
    writer.setCompression(9);
    return writer.write(out);
}

}  // namespace skinart
