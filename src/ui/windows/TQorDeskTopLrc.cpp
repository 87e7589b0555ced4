#include "ui/windows/TQorDeskTopLrc.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace velmo {

TQorDeskTopLrc::TQorDeskTopLrc()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("Velmo 桌面歌词");
    setAttribute(Qt::WA_TranslucentBackground);
    QFont f("SimHei");
    f.setPixelSize(64);
    setFont(f);
    // Just above a taskbar at the bottom of the screen, 25 pixels in from either side.
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = s ? s->availableGeometry() : screen;
    const int height = kDesignHeight;
    setGeometry(25, screen.height() - height - (screen.height() - (work.y() + work.height())),
                screen.width() - 50, height);
}

TQorDeskTopLrc::~TQorDeskTopLrc() = default;

void TQorDeskTopLrc::SetStripHeight(int height) {
    resize(width(), height < 0 ? 0 : height);
}

void TQorDeskTopLrc::SetOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    setWindowOpacity(opacity / 255.0);
}

void TQorDeskTopLrc::SetGradient(TColor begin, TColor end) {
    gradientBegin_ = begin;
    gradientEnd_ = end;
}

void TQorDeskTopLrc::SetFontName(const std::string& name) {
    QFont f = font();
    f.setFamily(QString::fromStdString(name));
    setFont(f);
}

void TQorDeskTopLrc::SetFontSize(int points) {
    QFont f = font();
    if (points > 0)
        f.setPointSize(points);
    setFont(f);
}

void TQorDeskTopLrc::SetLyricText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    update();
}

namespace {
QColor FromTColor(TColor c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
}  // namespace

void TQorDeskTopLrc::paintEvent(QPaintEvent*) {
    if (text_.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QString line = QString::fromStdString(text_);
    const QFontMetrics metrics(font());
    const int x = (width() - metrics.horizontalAdvance(line)) / 2;
    const int y = (height() + metrics.ascent() - metrics.descent()) / 2;
    path.addText(x, y, font(), line);
    QLinearGradient fill(0, y - metrics.ascent(), 0, y);
    fill.setSpread(QGradient::ReflectSpread);
    fill.setColorAt(0, FromTColor(gradientBegin_));
    fill.setColorAt(1, FromTColor(gradientEnd_));
    p.setPen(QPen(FromTColor(outlineColor_), 3.0));
    p.drawPath(path);
    p.fillPath(path, fill);
}

}  // namespace velmo
