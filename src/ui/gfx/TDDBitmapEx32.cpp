/*
 * Measures and draws text for a bitmap that carries its own font and colour. Measuring goes
 * through one shared 8 x 8 image, and drawing goes through a QPainter on a QImage view of the
 * bitmap's own pixels. DrawText always ends with Changed(), even when it draws nothing.
 */
#include "ui/gfx/TDDBitmapEx32.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/gfx/BitmapImage.h"

namespace velmo {

namespace {

// The shared 8 x 8 measuring surface.
QImage& MeasuringImage() {
    // A function-local static, built on the first call and shared by every bitmap; QFontMetrics
    // uses it only as the paint device that sets the resolution, and its pixels are never written.
    static QImage image(8, 8, QImage::Format_ARGB32);
    return image;
}

// Counts "\r\n" pairs without overlap, resuming 2 past each hit: "a\r\nb\r\n" gives 2, while a
// lone "\n" or "\r" counts nothing.
int CountLineBreaks(const std::string& text) {
    int count = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++count;
    return count;
}

// Only RGB goes to the pen; the alpha of the 32-bit colour is dropped.
QColor ToQColor(TColor color) {
    const TColor32 c = ColorToColor32(color);
    return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)),
                  static_cast<int>(BlueOf(c)));
}

}  // namespace

TDDBitmapEx32::TDDBitmapEx32() = default;

TDDBitmapEx32::TDDBitmapEx32(int width, int height) : TDDBitmap32(width, height) {}

QSize TDDBitmapEx32::TextSize(const std::string& text) const {
    // Every bitmap's QImage has the measuring image's resolution, so one surface measures
    // for all; only empty bitmaps apply the line-break rule.
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font_, &MeasuringImage());
    QSize size(metrics.horizontalAdvance(line), metrics.height());
    // Example: a height of 15 with 2 breaks becomes 15 * 3 = 45, and the width grows by 4.
    if (const int breaks = CountLineBreaks(text); IsEmpty() && breaks > 0) {
        size.setHeight(size.height() * (breaks + 1));
        size.setWidth(size.width() + 2 * breaks);
    }
    return size;
}

void TDDBitmapEx32::DrawText(int x, int y, const std::string& text) {
    if (!IsEmpty()) {
        QImage view = WrapAsQImage(*this);
        QPainter painter(&view);
        painter.setFont(font_);
        painter.setPen(ToQColor(fontColor_));
        const QFontMetrics metrics(font_, &view);
        // y is the top of the text cell, but drawText(QPoint) takes a baseline, so the font's
        // ascent is added.
        painter.drawText(QPoint(x, y + metrics.ascent()),
                         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    // Raised even for an empty bitmap, where nothing was drawn.
    Changed();
}

}  // namespace velmo
