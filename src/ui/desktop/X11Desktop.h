#pragma once
// What the desktop lyrics need from X11 beyond Qt: whether a compositing manager runs
// (so that per-pixel transparency shows), a window's input shape (so that clicks on its
// transparent parts reach the window below) and its class name. On any other platform
// (offscreen, Wayland without XWayland) nothing here touches the window and windows count
// as composited, since translucency is then the platform's business.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRegion>

#include <cstdint>
#include <span>

class QWidget;

namespace velmo {

// Whether the application talks to an X server.
bool OnX11();

// Clicks outside `rects` (window coordinates) fall through the window. No rectangles
// restore the default: the whole window takes input.
void SetInputShape(QWidget& window, std::span<const QRect> rects);

// The class name other programs see (WM_CLASS, instance and class both `name`).
void SetWindowClass(QWidget& window, const char* name);

// Watches the owner of the compositing manager's selection (_NET_WM_CM_S<screen>).
class CompositorWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    CompositorWatch();
    ~CompositorWatch() override;

    bool Active() const { return active_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  Q_SIGNALS:
    void ActiveChanged(bool active);

  private:
    bool active_ = true;
    std::uint32_t selection_ = 0;  // the selection's atom; 0 off X11
    std::uint8_t xfixesFirstEvent_ = 0;
};

}  // namespace velmo
