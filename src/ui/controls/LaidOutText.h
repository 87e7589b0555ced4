#pragma once
// A text laid out once and drawn many times, pixel for pixel where
// QPainter::drawText(rect, flags, text) puts it. drawText shapes and lays the text out
// again on every call, which costs far more than drawing the glyphs; a label that only
// moves its text (the scrolling title, five steps a second) keeps the layout instead.
//
// The layout holds for rectangles of one height (and, when wrapping, one width); only
// the rectangle's position may change between draws. Texts and flags that drawText
// treats specially (ampersands, length variants, right alignment) are not taken: the
// caller draws those with drawText itself.

#include <QFont>
#include <QRect>
#include <QString>
#include <QTextLayout>

class QPaintDevice;
class QPainter;

namespace velmo {

class LaidOutText {
  public:
    // True when a layout made here draws exactly as drawText would.
    static bool Supports(const QString& text, int flags);

    // Lays the text out for rectangles `areaWidth` x `areaHeight` (the width matters only
    // with Qt::TextWordWrap) on `device`, whose resolution sizes the font.
    void LayOut(const QString& text, const QFont& font, const QPaintDevice* device, int flags,
                int areaWidth, int areaHeight);
    // Draws with the painter's pen into `area`, clipped to it as drawText clips.
    void Draw(QPainter& painter, const QRect& area) const;

  private:
    QTextLayout layout_;
    int flags_ = 0;
    qreal height_ = 0;
};

}  // namespace velmo
