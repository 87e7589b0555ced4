// A yardstick for the player's visible cost: a frameless window of the main window's size
// whose only work is a 50 ms timer and, on each tick, a repaint of the rows of a small
// bar area where bars moved, painted opaquely with plain fills. Whatever a Qt widget
// program must spend to put twenty small frames a second on the screen, this spends;
// the player does that and more (a skinned picture, the title, the tick's own work).
//
//   frame-floor            bars moving every tick
//   frame-floor --idle     the timer alone, nothing repainted

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int kBars = 20;
constexpr int kBarWidth = 4;
constexpr int kHeight = 25;

class Bars : public QWidget {
  public:
    explicit Bars(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(kBars * kBarWidth, kHeight);
    }

    // Moves the bars one step and asks for the rows that changed.
    void Step() {
        ++step_;
        int top = kHeight;
        int bottom = 0;
        for (int i = 0; i < kBars; ++i) {
            const int h = static_cast<int>(12 + 10 * std::sin(step_ * 0.3 + i));
            if (h == heights_[i])
                continue;
            top = std::min(top, kHeight - std::max(h, heights_[i]));
            bottom = std::max(bottom, kHeight - std::min(h, heights_[i]));
            heights_[i] = h;
        }
        if (top < bottom)
            update(0, top, width(), bottom - top);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        for (int i = 0; i < kBars; ++i)
            painter.fillRect(i * kBarWidth, kHeight - heights_[i], kBarWidth - 1, heights_[i],
                             Qt::green);
    }

  private:
    int step_ = 0;
    std::array<int, kBars> heights_{};
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
    QWidget window;
    window.setWindowTitle("frame-floor");
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setFixedSize(275, 116);
    auto* bars = new Bars(&window);
    bars->move(20, 40);
    window.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!idle)
            bars->Step();
    });
    tick.start(50);
    return app.exec();
}
