#include "ui/windows/TQorDeskTopLrc.h"

#include <QGuiApplication>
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

}  // namespace velmo
