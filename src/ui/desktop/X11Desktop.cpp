/*
 * Gives the desktop lyrics window X11 features through Qt's own xcb connection: an input shape, a
 * WM_CLASS property and the state of the compositing manager. The window functions return without
 * effect when the application is not on X11 or the widget has no native window yet.
 * CompositorWatch reads the owner of the _NET_WM_CM_S selection of the display's screen once; when
 * XFixes is present it asks for owner-change events on that screen's root window and picks them
 * out of Qt's native events to emit ActiveChanged.
 */
#include "ui/desktop/X11Desktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <string>
#include <vector>

#ifdef VELMO_HAVE_XCB_SHAPE
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#endif

namespace velmo {

#ifdef VELMO_HAVE_XCB_SHAPE

namespace {

// Null without a QGuiApplication or on any platform other than xcb.
xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Creates the atom when it does not exist yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t InternAtom(xcb_connection_t* c, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// Steps through the setup's screens; an index past the last gives no window.
xcb_window_t RootOfScreen(xcb_connection_t* c, int screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem && i < screen; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

}  // namespace

bool OnX11() {
    return Connection() != nullptr;
}

void SetInputShape(QWidget& window, std::span<const QRect> region) {
    xcb_connection_t* c = Connection();
    if (!c || !window.windowHandle())
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // A mask of no pixmap removes the input shape, so the whole window takes input again.
    if (region.empty()) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_PIXMAP_NONE);
    } else {
        // Shapes are in device pixels: a 100 by 20 unit rectangle at ratio 1.5 becomes 150 by 30.
        const qreal scale = window.devicePixelRatioF();
        std::vector<xcb_rectangle_t> rects;
        rects.reserve(region.size());
        for (const QRect& r : region) {
            rects.push_back({static_cast<std::int16_t>(r.x() * scale),
                             static_cast<std::int16_t>(r.y() * scale),
                             static_cast<std::uint16_t>(r.width() * scale),
                             static_cast<std::uint16_t>(r.height() * scale)});
        }
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             id, 0, 0, static_cast<std::uint32_t>(rects.size()), rects.data());
    }
    xcb_flush(c);
}

void SetWindowClass(QWidget& window, const char* name) {
    xcb_connection_t* c = Connection();
    if (!c || !window.windowHandle())
        return;
    // Instance and class, each with its terminating NUL.
    std::string value = std::string(name) + '\0' + name + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(value.size()), value.data());
    xcb_flush(c);
}

CompositorWatch::CompositorWatch() {
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    // The screen of $DISPLAY (":0.1" is screen 1); libxcb wants every out-parameter.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // If the display name cannot be parsed, screen 0 is watched.
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        screen = 0;
    free(host);
    selection_ = InternAtom(c, "_NET_WM_CM_S" + std::to_string(screen));
    if (selection_ == XCB_ATOM_NONE)
        return;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr);
    // Active when some window owns the selection now; without XFixes this stays the answer.
    active_ = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    if (!xfixes || !xfixes->present)
        return;  // no way to hear of changes: what holds now holds
    xfixesFirstEvent_ = xfixes->first_event;
    // XFixes requests need the version negotiated first, so the reply is waited for and dropped.
    free(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    xcb_xfixes_select_selection_input(c, RootOfScreen(c, screen), selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// The filter is removed only while the application still exists.
CompositorWatch::~CompositorWatch() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // A zero first event means no XFixes events were requested, as after the constructor's early
    // returns.
    if (!xfixesFirstEvent_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by clients and is masked off; selection
    // notify is XFixes' first event.
    if ((event->response_type & 0x7F) != xfixesFirstEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != selection_)
        return false;
    // A destroyed owner or closed client counts as inactive, like an owner set to none;
    // ActiveChanged fires only on a change.
    const bool active = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                        notify->owner != XCB_WINDOW_NONE;
    if (active != active_) {
        active_ = active;
        Q_EMIT ActiveChanged(active);
    }
    return false;  // Qt watches the same selection for itself
}

#else

bool OnX11() {
    return false;
}
void SetInputShape(QWidget&, std::span<const QRect>) {}
void SetWindowClass(QWidget&, const char*) {}
CompositorWatch::CompositorWatch() = default;
CompositorWatch::~CompositorWatch() = default;
bool CompositorWatch::nativeEventFilter(const QByteArray&, void*, qintptr*) {
    return false;
}

#endif

}  // namespace velmo
