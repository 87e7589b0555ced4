#include "ui/gfx/BitmapImage.h"

#include <QPainter>

#include <cstring>

namespace velmo {

QImage WrapAsQImage(TDDBitmap32& bitmap) {
    if (bitmap.IsEmpty())
        return {};
    // TColor32 is 0xAARRGGBB in native order, which is what Format_ARGB32 stores.
    return QImage(reinterpret_cast<uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                  bitmap.Width() * static_cast<qsizetype>(sizeof(TColor32)), QImage::Format_ARGB32);
}

void DrawToDC(const TDDBitmap32& bitmap, QPainter& painter, int x, int y) {
    DrawToDC(bitmap, painter, x, y, QRect(0, 0, bitmap.Width(), bitmap.Height()));
}

void DrawToDC(const TDDBitmap32& bitmap, QPainter& painter, int x, int y, const QRect& source) {
    const QRect part = source & QRect(0, 0, bitmap.Width(), bitmap.Height());
    if (bitmap.IsEmpty() || part.isEmpty())
        return;
    QImage opaque(part.width(), part.height(), QImage::Format_RGB32);
    for (int row = 0; row < part.height(); ++row) {
        const TColor32* in = bitmap.Row(part.top() + row) + part.left();
        auto* out = reinterpret_cast<QRgb*>(opaque.scanLine(row));
        for (int col = 0; col < part.width(); ++col)
            out[col] = in[col] | 0xFF000000u;
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(x + part.left(), y + part.top()), opaque);
    painter.restore();
}

void DrawComposedToDC(TDDBitmap32& bitmap, QPainter& painter, int x, int y, const QRect& source) {
    const QRect part = source & QRect(0, 0, bitmap.Width(), bitmap.Height());
    if (bitmap.IsEmpty() || part.isEmpty())
        return;
    for (int row = part.top(); row <= part.bottom(); ++row) {
        TColor32* pixels = bitmap.Row(row) + part.left();
        for (int col = 0; col < part.width(); ++col)
            pixels[col] |= 0xFF000000u;
    }
    const QImage view(reinterpret_cast<const uchar*>(bitmap.Row(0)), bitmap.Width(),
                      bitmap.Height(), static_cast<qsizetype>(bitmap.Width()) * 4,
                      QImage::Format_RGB32);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(x + part.left(), y + part.top()), view, part);
    painter.restore();
}

QImage ToQImage(const TDDBitmap32& bitmap) {
    if (bitmap.IsEmpty())
        return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    for (int row = 0; row < bitmap.Height(); ++row)
        std::memcpy(image.scanLine(row), bitmap.Row(row), bitmap.Width() * sizeof(TColor32));
    return image;
}

void AssignFromQImage(TDDBitmap32& bitmap, const QImage& image,
                      std::optional<QRgb> transparentColor) {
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
            if (transparentColor && (pixel & 0x00FFFFFFu) == (*transparentColor & 0x00FFFFFFu))
                pixel &= 0x00FFFFFFu;
            copy.pixels.push_back(pixel);
        }
    }
    bitmap.Assign(copy);
}

}  // namespace velmo
