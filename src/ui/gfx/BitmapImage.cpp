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
    if (bitmap.IsEmpty())
        return;
    QImage opaque(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int row = 0; row < bitmap.Height(); ++row) {
        const TColor32* in = bitmap.Row(row);
        auto* out = reinterpret_cast<QRgb*>(opaque.scanLine(row));
        for (int col = 0; col < bitmap.Width(); ++col)
            out[col] = in[col] | 0xFF000000u;
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(x, y), opaque);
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
