/*
 * Shared setup for the control tests. A gtest global environment builds the single QApplication
 * before the first test and drops it after the last. TestForm is a frameless window whose
 * background bitmap serves as the skin backdrop for child controls. PaintCounter filters a
 * widget's paint events, adding up their count and region until Take flushes the queued events and
 * resets the tally. SendMouse delivers a built QMouseEvent synchronously.
 */
#include "controls/ControlTestSupport.h"

#include <gtest/gtest.h>
#include <QPaintEvent>
#include <QTest>

#include <utility>

namespace velmo::test {

namespace {

// The one QApplication of the test program, made before the first test and destroyed
// after the last, while Qt's own globals still exist.
class QtApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // QApplication keeps references to argc and argv, so they must outlive it and are static.
        static int argc = 1;
        static char name[] = "test_controls";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    // Reset here rather than at static destruction, so Qt's globals still exist.
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

// gtest owns registered environments.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace

TestForm::TestForm(int width, int height, TColor32 backgroundColor) {
    setWindowFlag(Qt::FramelessWindowHint);
    resize(width, height);
    // The background matches the window size, so a control anywhere on the form can copy the part
    // under it.
    background.SetSize(width, height);
    background.Clear(backgroundColor);
}

void TestForm::ShowAndWait() {
    show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
}

void AddPiece(TDDBitmap32& image, int x, int y, int w, int h, TColor32 color) {
    // FillRect takes corners, not a size: (100, 0, 5, 41) becomes (100, 0, 105, 41).
    image.FillRect(x, y, x + w, y + h, color);
}

QRgb ShownPixel(QWidget& widget, int x, int y) {
    return widget.grab().toImage().pixel(x, y);
}

PaintCounter::PaintCounter(QWidget& widget) {
    widget.installEventFilter(this);
}

PaintCounter::Paints PaintCounter::Take() {
    // Queued paint events run first so they are counted; exchange hands back the tally and clears
    // it.
    QCoreApplication::processEvents();
    return std::exchange(paints_, {});
}

bool PaintCounter::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        ++paints_.count;
        paints_.area += static_cast<QPaintEvent*>(event)->region();
    }
    // Returning false lets the widget still receive and handle the paint.
    return false;
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) {
    // A release reports no buttons held; a press or move reports the given one, though a move
    // names no triggering button.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    const QPointF local(pos);
    QMouseEvent event(type, local, widget.mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QApplication::sendEvent(&widget, &event);
}

}  // namespace velmo::test
