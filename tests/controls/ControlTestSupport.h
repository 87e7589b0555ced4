#pragma once
// What the skinned-control tests share: a QApplication for the whole program, a stand-in
// for the skinned form that hands out its background, sprite images painted here, mouse
// events with modifiers, and pixel reads through QWidget::grab().

#include <QApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QWidget>

#include <memory>

#include "core/gfx/TDDBitmap32.h"
#include "ui/controls/SkinBackgroundSource.h"

namespace velmo::test {

// A shown top-level window whose background the controls on it copy behind themselves.
class TestForm : public QWidget, public SkinBackgroundSource {
  public:
    TestForm(int width, int height, TColor32 backgroundColor);
    const TDDBitmap32* SkinBackground() const override { return &background; }
    // Shows the form and waits until it is exposed.
    void ShowAndWait();

    TDDBitmap32 background;
};

// Paints a sprite: `color` over the rectangle (x, y, w, h) of a skin image.
void AddPiece(TDDBitmap32& image, int x, int y, int w, int h, TColor32 color);

// The pixel the widget shows at (x, y), as 0xAARRGGBB.
QRgb ShownPixel(QWidget& widget, int x, int y);

// Counts the paint events a widget receives: what an update costs on the screen.
class PaintCounter : public QObject {
  public:
    struct Paints {
        int count = 0;
        QRegion area;  // what they covered together
    };
    explicit PaintCounter(QWidget& widget);
    // The paints since the last call, once the queued ones have run.
    Paints Take();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Paints paints_;
};

// Sends a mouse event straight to the widget (position in its coordinates).
void SendMouse(QWidget& widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace velmo::test
