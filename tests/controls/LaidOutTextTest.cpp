// A text laid out once must draw exactly what drawText draws for the same rectangle,
// wherever the rectangle has moved: the scrolling title relies on it to look unchanged.

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include <climits>

#include "controls/ControlTestSupport.h"
#include "ui/controls/LaidOutText.h"

using namespace velmo;

namespace {

struct Case {
    const char* family;
    int pixelSize;
    int flags;
    QSize area;  // the rectangle's size; it moves by each of the offsets below
    bool horizontal;
};

QImage Canvas(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xEA, 0xF1, 0xFD));
    return image;
}

// The rectangle drawText gets when the text has moved by `offset`: only its leading edge
// moves, as the title label moves it.
QRect Moved(QSize size, int offset, bool horizontal) {
    QRect area(QPoint(0, 0), size);
    if (horizontal)
        area.setLeft(offset);
    else
        area.setTop(offset);
    return area;
}

}  // namespace

TEST(LaidOutText, DrawsWhatDrawTextDrawsWhereverTheAreaMoves) {
    const Case cases[] = {
        {"Noto Sans CJK SC", 13, Qt::AlignLeft | Qt::AlignVCenter, {246, 20}, true},
        {"Noto Sans CJK SC", 9, Qt::AlignLeft | Qt::AlignVCenter, {246, 16}, true},
        {"DejaVu Sans", 12, Qt::AlignLeft | Qt::AlignTop, {200, 17}, true},
        {"DejaVu Sans", 10, Qt::AlignLeft | Qt::AlignBottom, {200, 25}, true},
        {"Noto Sans CJK SC", 12, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, {120, 60}, false},
        {"DejaVu Sans", 12, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, {90, 60}, false},
    };
    const QString texts[] = {
        QString::fromUtf8("基准测试 一首很长的标题用来滚动 - Velmo"),
        QStringLiteral("two  words\nand a second line that is long enough to wrap "),
        QStringLiteral("tab\tand\rreturn"),
        QString(),
    };
    for (const Case& c : cases) {
        QFont font(QString::fromUtf8(c.family));
        font.setPixelSize(c.pixelSize);
        for (const QString& text : texts) {
            SCOPED_TRACE(testing::Message() << c.family << " " << c.pixelSize << "px flags "
                                            << c.flags << " '" << text.toStdString() << "'");
            ASSERT_TRUE(LaidOutText::Supports(text, c.flags));
            QImage probe = Canvas(c.area);
            LaidOutText laidOut;
            laidOut.LayOut(text, font, &probe, c.flags, c.area.width(),
                           c.horizontal ? c.area.height() : INT_MAX);
            for (int offset : {0, 13, -37, -100}) {
                const QRect area = Moved(c.area, offset, c.horizontal);
                QImage expected = Canvas(c.area);
                QImage drawn = Canvas(c.area);
                {
                    QPainter painter(&expected);
                    painter.setFont(font);
                    painter.drawText(area, c.flags, text);
                }
                {
                    QPainter painter(&drawn);
                    laidOut.Draw(painter, area);
                }
                EXPECT_TRUE(drawn == expected) << "offset " << offset;
            }
        }
    }
}

TEST(LaidOutText, LeavesToDrawTextWhatItTreatsSpecially) {
    EXPECT_FALSE(LaidOutText::Supports("Simon & Garfunkel", Qt::AlignLeft));
    EXPECT_FALSE(LaidOutText::Supports(QString("long") + QChar(0x9C) + "short", Qt::AlignLeft));
    EXPECT_FALSE(LaidOutText::Supports("title", Qt::AlignRight | Qt::AlignTop));
    EXPECT_TRUE(LaidOutText::Supports("title", Qt::AlignLeft | Qt::AlignVCenter));
}
