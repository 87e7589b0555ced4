#include "ui/controls/LaidOutText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace velmo {

namespace {

// drawText shows carriage returns and tabs as spaces and breaks lines at line feeds.
QString AsDrawTextSeesIt(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

}  // namespace

bool LaidOutText::Supports(const QString& text, int flags) {
    // An ampersand changes drawText's handling even without mnemonic flags, U+009C
    // separates length variants, and right-aligned lines start after their leading
    // spaces; none of that is reproduced here.
    constexpr int kUnsupportedFlags = Qt::AlignRight | Qt::AlignJustify | Qt::TextExpandTabs |
                                      Qt::TextShowMnemonic | Qt::TextHideMnemonic |
                                      Qt::TextWrapAnywhere | Qt::TextJustificationForced |
                                      Qt::TextSingleLine | Qt::TextDontClip;
    return (flags & kUnsupportedFlags) == 0 && !text.contains(QLatin1Char('&')) &&
           !text.contains(QChar(0x9C));
}

void LaidOutText::LayOut(const QString& text, const QFont& font, const QPaintDevice* device,
                         int flags, int areaWidth, int areaHeight) {
    flags_ = flags;
    const bool wrap = (flags & Qt::TextWordWrap) != 0;
    const QFont deviceFont(font, device);
    layout_.clearLayout();
    layout_.setText(AsDrawTextSeesIt(text));
    layout_.setFont(deviceFont);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    if (!wrap)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);

    // Lines as drawText places them: each on a whole pixel below the one before, and no
    // further line once the rectangle's height is filled (which moves centred text).
    const qreal leading = QFontMetricsF(deviceFont).leading();
    qreal height = -leading;
    layout_.beginLayout();
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(wrap ? std::max(0, areaWidth) : 0);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        if (height >= areaHeight)
            break;
    }
    layout_.endLayout();
    height_ = height;
}

void LaidOutText::Draw(QPainter& painter, const QRect& area) const {
    qreal yOffset = 0;
    if (flags_ & Qt::AlignBottom)
        yOffset = area.height() - height_;
    else if (flags_ & Qt::AlignVCenter)
        yOffset = (area.height() - height_) / 2;
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        const qreal xOffset =
            (flags_ & Qt::AlignHCenter) ? (area.width() - line.horizontalAdvance()) / 2 : 0;
        line.draw(&painter, QPointF(area.x() + xOffset, area.y() + yOffset));
    }
    painter.restore();
}

}  // namespace velmo
