/*
 * Bridges TDDBitmap32 and QImage/QPainter. Bitmaps are drawn through a painter in skin units, with
 * the bitmap's scale mapping units to pixels. DrawToDC copies the requested part into a new opaque
 * image. DrawComposedToDC instead sets alpha opaque in place over that part and draws from a view
 * of the bitmap's own memory. WrapAsQImage also shares the bitmap's memory, while ToQImage and
 * AssignFromQImage copy the pixels.
 */
#include "ui/gfx/BitmapImage.h"

#include <QPainter>

#include <cstring>

namespace velmo {

QImage WrapAsQImage(TDDBitmap32& bitmap) {
    if (bitmap.IsEmpty())
        return {};
    // TColor32 is 0xAARRGGBB in native order, which is what Format_ARGB32 stores.
    QImage view(reinterpret_cast<uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                bitmap.Width() * static_cast<qsizetype>(sizeof(TColor32)), QImage::Format_ARGB32);
    // A painter on it works in skin units and draws text at the pixels' own resolution.
    view.setDevicePixelRatio(bitmap.Scale());
    return view;
}

namespace {

// The pixels of `part` (skin units) of a bitmap of scale `scale`.
QRect PixelsOf(const QRect& part, int scale) {
    // Example: units (3, 4, 10, 5) at scale 2 become pixels (6, 8, 20, 10).
    return {part.x() * scale, part.y() * scale, part.width() * scale, part.height() * scale};
}

// Draws `pixels` of `image` over the units `part` at (x, y): at the screen's own
// resolution where the bitmap has it, scaled smoothly where it has more or less.
void DrawPart(QPainter& painter, int x, int y, const QRect& part, const QImage& image,
              const QRect& pixels, int scale) {
    painter.save();
    // Source mode writes the pixels as they are instead of blending them with what lies beneath.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Smoothing is on only when the bitmap has more than one pixel per unit and that count differs
    // from the device ratio. At scale 2 on a ratio-2 device, pixels map one to one, unsmoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale > 1 && scale != ratio);
    // At scale 1 pixels and units agree, so the part is drawn unscaled; otherwise the pixel
    // rectangle is drawn into the unit rectangle.
    if (scale == 1)
        painter.drawImage(QPoint(x + part.left(), y + part.top()), image, pixels);
    else
        painter.drawImage(QRectF(x + part.left(), y + part.top(), part.width(), part.height()),
                          image, QRectF(pixels));
    painter.restore();
}

}  // namespace

void DrawToDC(const TDDBitmap32& bitmap, QPainter& painter, int x, int y) {
    DrawToDC(bitmap, painter, x, y, QRect(0, 0, bitmap.UnitWidth(), bitmap.UnitHeight()));
}

void DrawToDC(const TDDBitmap32& bitmap, QPainter& painter, int x, int y, const QRect& source) {
    // The source is clipped to the bitmap, so a request past its edge draws only the overlap, and
    // one wholly outside draws nothing.
    const QRect part = source & QRect(0, 0, bitmap.UnitWidth(), bitmap.UnitHeight());
    if (bitmap.IsEmpty() || part.isEmpty())
        return;
    const int scale = bitmap.Scale();
    const QRect pixels = PixelsOf(part, scale);
    QImage opaque(pixels.width(), pixels.height(), QImage::Format_RGB32);
    for (int row = 0; row < pixels.height(); ++row) {
        const TColor32* in = bitmap.Row(pixels.top() + row) + pixels.left();
        auto* out = reinterpret_cast<QRgb*>(opaque.scanLine(row));
        for (int col = 0; col < pixels.width(); ++col)
            out[col] = in[col] | 0xFF000000u;
    }
    DrawPart(painter, x, y, part, opaque, opaque.rect(), scale);
}

void DrawComposedToDC(TDDBitmap32& bitmap, QPainter& painter, int x, int y, const QRect& source) {
    const QRect part = source & QRect(0, 0, bitmap.UnitWidth(), bitmap.UnitHeight());
    if (bitmap.IsEmpty() || part.isEmpty())
        return;
    const int scale = bitmap.Scale();
    const QRect pixels = PixelsOf(part, scale);
    // This changes the caller's bitmap: the drawn part keeps its full alpha afterwards.
    for (int row = pixels.top(); row <= pixels.bottom(); ++row) {
        TColor32* line = bitmap.Row(row) + pixels.left();
        for (int col = 0; col < pixels.width(); ++col)
            line[col] |= 0xFF000000u;
    }
    // The view spans the whole bitmap and the pixel rectangle picks out the part; the row stride
    // assumes 4-byte pixels.
    const QImage view(reinterpret_cast<const uchar*>(bitmap.Row(0)), bitmap.Width(),
                      bitmap.Height(), static_cast<qsizetype>(bitmap.Width()) * 4,
                      QImage::Format_RGB32);
    DrawPart(painter, x, y, part, view, pixels, scale);
}

QImage ToQImage(const TDDBitmap32& bitmap) {
    if (bitmap.IsEmpty())
        return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    for (int row = 0; row < bitmap.Height(); ++row)
        std::memcpy(image.scanLine(row), bitmap.Row(row), bitmap.Width() * sizeof(TColor32));
    image.setDevicePixelRatio(bitmap.Scale());
    return image;
}

void AssignFromQImage(TDDBitmap32& bitmap, const QImage& image,
                      std::optional<QRgb> transparentColor) {
    // Without an alpha channel every pixel is made fully opaque.
    const bool keepAlpha = image.hasAlphaChannel();
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    DecodedImage copy;
    copy.width = argb.width();
    copy.height = argb.height();
    copy.pixels.reserve(static_cast<std::size_t>(copy.width) * copy.height);
    for (int row = 0; row < argb.height(); ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(row));
        for (int col = 0; col < argb.width(); ++col) {
            TColor32 pixel = keepAlpha ? in[col] : (in[col] | 0xFF000000u);
            // Only the colour bits are compared, so the key matches whatever alpha a pixel has; a
            // match keeps its colour but gets zero alpha.
            if (transparentColor && (pixel & 0x00FFFFFFu) == (*transparentColor & 0x00FFFFFFu))
                pixel &= 0x00FFFFFFu;
            copy.pixels.push_back(pixel);
        }
    }
    bitmap.Assign(copy);
}

}  // namespace velmo
