#pragma once
// The desktop lyric strip on a Wayland compositor that offers the layer shell (wlroots
// compositors, KDE Plasma): a surface of our own, on a connection of our own, on the
// overlay layer above every window, anchored to the bottom edge, showing the strip's
// picture and taking the pointer only over the letters, so clicks beside them reach the
// window below. Qt's own window for the strip is never mapped there (a Wayland client
// cannot place an ordinary window); this piece shows the picture instead.
//
// Everything runs on the main thread: the connection's socket is watched by the event
// loop and its events are handled there.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>
#include <span>
#include <string>

namespace velmo {

class WaylandLayerStrip : public QObject {
    Q_OBJECT
  public:
    // Where the strip goes: its size and its distance from the output's left and bottom
    // edges (the compositor keeps it clear of panels besides), in units.
    struct Placement {
        int width = 0;
        int height = 0;
        int marginLeft = 0;
        int marginBottom = 0;
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    // The strip's surface on the compositor of WAYLAND_DISPLAY; null, with the reason in
    // `whyNot`, when there is no such compositor or it offers no layer shell.
    static std::unique_ptr<WaylandLayerStrip> Create(std::string& whyNot);
    ~WaylandLayerStrip() override;

    // Maps the surface at `placement`, or moves it there when it shows already.
    void Show(const Placement& placement);
    // Unmaps it.
    void Hide();
    bool Showing() const;
    // The picture to show (premultiplied ARGB; its device pixel ratio is its pixels per
    // unit). Kept and shown again whenever the surface maps.
    void SetPicture(const QImage& picture);
    // The whole surface's opacity, 0 .. 255 (the window opacity an ordinary window has).
    void SetOpacity(int opacity);
    // The units that take the pointer; nothing else of the surface does.
    void SetInputRegion(std::span<const QRect> rects);
    // The size the compositor gave the surface (empty before it did).
    QSize ConfiguredSize() const;

  Q_SIGNALS:
    // The pointer over the surface (its input region), in units.
    void PointerMoved(QPoint position);
    // A button pressed there (Linux button codes: 0x110 left).
    void PointerPressed(QPoint position, unsigned button);
    void PointerLeft();
    // The compositor took the surface away for good (its output went, or the connection
    // broke): the strip shows no more until shown again.
    void Closed();

  private:
    struct Connection;
    explicit WaylandLayerStrip(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> c_;
};

}  // namespace velmo
