/*
 * Shows a picture on a layer-shell overlay surface through a Wayland connection of its own,
 * separate from Qt's. Create connects and binds the compositor, shared memory, the first seat and
 * the layer shell, and fails with a reason when a needed one is missing. The constructor then
 * dispatches the connection's events from a socket notifier on the Qt event loop. Show maps the
 * surface; each configure event acknowledges it and redraws the kept picture into a shared-memory
 * buffer. Pointer events over the surface come back as Qt signals, and once the connection breaks
 * no public call sends anything more.
 */
#include "ui/desktop/WaylandLayerStrip.h"

#include <QSocketNotifier>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/Trace.h"

#ifdef VELMO_HAVE_WAYLAND_CLIENT
#include <wayland-client.h>

#include "layer-shell-v1-client-protocol.h"
#endif

namespace velmo {

#ifdef VELMO_HAVE_WAYLAND_CLIENT

namespace {

// The namespace the layer surface is created with in Map.
constexpr const char* kNamespace = "velmo-desktop-lyrics";

// One shared-memory buffer: the mapping the picture is drawn into and the wl_buffer that hands it
// to the compositor. busy holds from the attach in Present until the compositor releases it; only
// idle buffers are reused or freed, and data is MAP_FAILED while nothing is mapped.
struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    void* data = MAP_FAILED;
    std::size_t size = 0;
    bool busy = false;
};

}  // namespace

// All Wayland state of one strip; owner points back to it so the C callbacks can emit its signals.
// The bound globals last for the connection's life, while surface, layer and the configure state
// live only between Map and DestroySurface.
struct WaylandLayerStrip::Connection {
    WaylandLayerStrip* owner = nullptr;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    std::uint32_t compositorVersion = 0;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    zwlr_layer_shell_v1* shell = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;

    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    // Turns true at the first configure of the present surface; Present draws nothing before it.
    bool configured = false;
    QSize configuredSize;
    Placement placement;
    // Kept across Hide and Show so that a new surface shows it again at its first configure.
    QImage picture;
    int opacity = 255;
    // The input rectangles in surface units, kept so that Map applies them to each new surface.
    std::vector<QRect> input;
    std::vector<std::unique_ptr<ShmBuffer>> buffers;
    // Set when dispatching fails; from then on nothing more is sent over the connection.
    bool broken = false;

    // Tears down in dependency order: the surface roles before the surface, then the buffers, then
    // the bound objects before the registry. The notifier goes before the disconnect because it
    // watches the display's socket, which disconnecting closes.
    ~Connection() {
        DestroySurface();
        for (auto& b : buffers)
            FreeBuffer(*b);
        if (pointer)
            wl_pointer_destroy(pointer);
        if (seat)
            wl_seat_destroy(seat);
        if (shell)
            zwlr_layer_shell_v1_destroy(shell);
        if (shm)
            wl_shm_destroy(shm);
        if (compositor)
            wl_compositor_destroy(compositor);
        if (registry)
            wl_registry_destroy(registry);
        notifier.reset();
        if (display)
            wl_display_disconnect(display);
    }

    // Sends the queued requests at once; requests made outside an event dispatch would otherwise
    // wait in the client's buffer.
    void Flush() {
        if (display && !broken)
            wl_display_flush(display);
    }

    // Resetting the handles makes a second call do nothing; size is left as it was.
    static void FreeBuffer(ShmBuffer& b) {
        if (b.buffer)
            wl_buffer_destroy(b.buffer);
        if (b.data != MAP_FAILED)
            munmap(b.data, b.size);
        b.buffer = nullptr;
        b.data = MAP_FAILED;
    }

    // The layer surface goes before the wl_surface it gives a role to. Clearing configured makes
    // Present wait for the configure of the next surface Map creates.
    void DestroySurface() {
        if (layer)
            zwlr_layer_surface_v1_destroy(layer);
        if (surface)
            wl_surface_destroy(surface);
        layer = nullptr;
        surface = nullptr;
        configured = false;
        configuredSize = {};
    }

    // ---- The surface -------------------------------------------------------------------

    void Configure() {
        // Anchored to the bottom and left edges: the margins place it like the window
        // it stands for, 25 units in and just above the panels.
        zwlr_layer_surface_v1_set_size(layer, static_cast<std::uint32_t>(placement.width),
                                       static_cast<std::uint32_t>(placement.height));
        zwlr_layer_surface_v1_set_anchor(
            layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
        // set_margin takes top, right, bottom and left in that order, so only the two anchored
        // edges get margins.
        zwlr_layer_surface_v1_set_margin(layer, 0, 0, placement.marginBottom, placement.marginLeft);
        // An exclusive zone of 0 reserves no space, so nothing is moved aside for the strip; no
        // keyboard interactivity means it never takes keyboard focus.
        zwlr_layer_surface_v1_set_exclusive_zone(layer, 0);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer, 0);
    }

    // Called only while no surface exists. A null output lets the compositor choose the output,
    // and the overlay layer puts the strip above windows.
    void Map() {
        surface = wl_compositor_create_surface(compositor);
        layer = zwlr_layer_shell_v1_get_layer_surface(
            shell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kNamespace);
        static const zwlr_layer_surface_v1_listener listener{&OnConfigure, &OnClosed};
        zwlr_layer_surface_v1_add_listener(layer, &listener, this);
        Configure();
        ApplyInputRegion();
        // The first commit carries no buffer; the configure event answers it.
        wl_surface_commit(surface);
        Flush();
    }

    // Built from the kept rectangles each time; with none the region is empty and the surface
    // takes no pointer input at all. The surface takes its own copy of the region, so it can be
    // destroyed right after being set.
    void ApplyInputRegion() {
        if (!surface)
            return;
        wl_region* region = wl_compositor_create_region(compositor);
        for (const QRect& r : input)
            wl_region_add(region, r.x(), r.y(), r.width(), r.height());
        wl_surface_set_input_region(surface, region);
        wl_region_destroy(region);
    }

    // Returns an idle buffer of exactly this size, or else frees every idle buffer and returns
    // null so that NewBuffer allocates anew. Busy buffers stay until their release, so after a
    // size change the old ones go at a later call once idle.
    ShmBuffer* FreeBufferOfSize(std::size_t size) {
        for (auto& b : buffers)
            if (!b->busy && b->size == size)
                return b.get();
        // At most a few: the compositor gives each back once it has shown the next.
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (!(*it)->busy) {
                FreeBuffer(**it);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
        return nullptr;
    }

    // Four bytes per pixel with no padding: a 302 by 80 buffer has a stride of 1208 and a size of
    // 96640 bytes. The memfd is mapped shared, so what Present writes into data is what the
    // compositor reads.
    ShmBuffer* NewBuffer(int width, int height) {
        const std::size_t stride = static_cast<std::size_t>(width) * 4;
        const std::size_t size = stride * static_cast<std::size_t>(height);
        if (ShmBuffer* free = FreeBufferOfSize(size))
            return free;
        const int fd = memfd_create("velmo-lyrics", MFD_CLOEXEC);
        if (fd < 0)
            return nullptr;
        auto b = std::make_unique<ShmBuffer>();
        b->size = size;
        if (ftruncate(fd, static_cast<off_t>(size)) != 0 ||
            (b->data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) ==
                MAP_FAILED) {
            close(fd);
            return nullptr;
        }
        // The pool and the descriptor can go at once: the buffer keeps the memory for the
        // compositor, and this process keeps its own mapping in data.
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
        b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int>(stride),
                                              WL_SHM_FORMAT_ARGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        static const wl_buffer_listener listener{&OnBufferRelease};
        // The listener's data is the ShmBuffer itself; its address stays fixed as buffers grows
        // because the vector holds unique_ptrs.
        wl_buffer_add_listener(b->buffer, &listener, b.get());
        buffers.push_back(std::move(b));
        return buffers.back().get();
    }

    // Called on each configure and whenever the picture or opacity changes; it does nothing until
    // the surface exists and is configured, or while there is no picture.
    void Present() {
        if (!surface || !configured || picture.isNull())
            return;
        // Premultiplied ARGB in the machine's order is the protocol's ARGB8888.
        const int scale = std::max(1, static_cast<int>(std::lround(picture.devicePixelRatio())));
        QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The buffer covers whole units at its scale.
        const int width = (image.width() + scale - 1) / scale * scale;
        const int height = (image.height() + scale - 1) / scale * scale;
        ShmBuffer* b = NewBuffer(width, height);
        if (!b) {
            Trace("desktop lyrics", "no memory for the layer surface's picture");
            return;
        }
        std::memset(b->data, 0, b->size);
        // Copied row by row because the buffer's stride, width times 4, can exceed the image's
        // row.
        for (int y = 0; y < image.height(); ++y) {
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<char*>(b->data) +
                                                         static_cast<std::size_t>(y) * width * 4);
            std::memcpy(out, image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
            if (opacity < 255) {
                // Premultiplied: every channel takes the opacity.
                const auto o = static_cast<std::uint32_t>(opacity);
                for (int x = 0; x < image.width(); ++x) {
                    // Each of the four bytes is scaled with rounding: a channel of 200 at opacity
                    // 128 gives (200 * 128 + 127) / 255 = 100.
                    std::uint32_t p = out[x], q = 0;
                    for (int shift = 0; shift < 32; shift += 8)
                        q |= ((((p >> shift) & 0xFFu) * o + 127) / 255) << shift;
                    out[x] = q;
                }
            }
        }
        // Busy until released, so the next Present writes into another buffer rather than the one
        // on screen.
        b->busy = true;
        // set_buffer_scale exists from wl_surface version 3; older compositors show the buffer at
        // scale 1.
        if (compositorVersion >= 3)
            wl_surface_set_buffer_scale(surface, scale);
        wl_surface_attach(surface, b->buffer, 0, 0);
        // Damage is in surface units, the buffer size divided by its scale.
        wl_surface_damage(surface, 0, 0, width / scale, height / scale);
        wl_surface_commit(surface);
        Flush();
    }

    // Floors the fixed-point coordinates to whole units: 10.75 gives 10 and -0.5 gives -1.
    QPoint Units(wl_fixed_t x, wl_fixed_t y) const {
        return {static_cast<int>(std::floor(wl_fixed_to_double(x))),
                static_cast<int>(std::floor(wl_fixed_to_double(y)))};
    }

    // ---- Listeners (C callbacks: nothing may throw out of them) --------------------------

    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version) {
        // Binds the globals of interest as the registry announces them, capping the compositor at
        // version 4 and the seat at 5, whose nine pointer events the pointer listener covers. Only
        // the first seat is bound.
        auto* c = static_cast<Connection*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            c->compositorVersion = std::min<std::uint32_t>(version, 4);
            c->compositor = static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, c->compositorVersion));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c->seat) {
            c->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface,
                                                             std::min<std::uint32_t>(version, 5)));
            static const wl_seat_listener listener{&OnSeatCapabilities, &OnSeatName};
            wl_seat_add_listener(c->seat, &listener, c);
        } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
            c->shell = static_cast<zwlr_layer_shell_v1*>(
                wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
        }
    }
    // Removed globals are ignored; bound objects are kept.
    static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

    // Creates the pointer when the seat gains one and destroys it when the seat loses it; after
    // the bind in OnGlobal this first arrives during Create's second roundtrip.
    static void OnSeatCapabilities(void* data, wl_seat* seat, std::uint32_t caps) {
        auto* c = static_cast<Connection*>(data);
        const bool hasPointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
        if (hasPointer && !c->pointer) {
            c->pointer = wl_seat_get_pointer(seat);
            static const wl_pointer_listener listener{&OnEnter,      &OnLeave,    &OnMotion,
                                                      &OnButton,     &OnAxis,     &OnFrame,
                                                      &OnAxisSource, &OnAxisStop, &OnAxisDiscrete};
            wl_pointer_add_listener(c->pointer, &listener, c);
        } else if (!hasPointer && c->pointer) {
            wl_pointer_destroy(c->pointer);
            c->pointer = nullptr;
        }
    }
    static void OnSeatName(void*, wl_seat*, const char*) {}

    // Enter and motion remember the position because button events carry none; OnButton reports
    // the last one.
    static void OnEnter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x,
                        wl_fixed_t y) {
        auto* c = static_cast<Connection*>(data);
        c->lastX = x;
        c->lastY = y;
        if (surface && surface == c->surface)
            Q_EMIT c->owner->PointerMoved(c->Units(x, y));
    }
    static void OnLeave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
        auto* c = static_cast<Connection*>(data);
        if (surface && surface == c->surface)
            Q_EMIT c->owner->PointerLeft();
    }
    static void OnMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        auto* c = static_cast<Connection*>(data);
        if (c->surface)
            Q_EMIT c->owner->PointerMoved(c->Units(x, y));
        c->lastX = x;
        c->lastY = y;
    }
    // Only presses are reported; button is the Linux input code as the compositor sends it.
    static void OnButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t,
                         std::uint32_t button, std::uint32_t state) {
        auto* c = static_cast<Connection*>(data);
        if (c->surface && state == WL_POINTER_BUTTON_STATE_PRESSED)
            Q_EMIT c->owner->PointerPressed(c->Units(c->lastX, c->lastY), button);
    }
    // Scroll and frame events are ignored; the listener still needs an entry for each event of the
    // bound version.
    static void OnAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
    static void OnFrame(void*, wl_pointer*) {}
    static void OnAxisSource(void*, wl_pointer*, std::uint32_t) {}
    static void OnAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void OnAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

    // Each configure is acknowledged before the next commit, and the picture is drawn at once so
    // the commit in Present goes with the acknowledgement. The size is only recorded; the buffer
    // keeps the picture's own size.
    static void OnConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                            std::uint32_t width, std::uint32_t height) {
        auto* c = static_cast<Connection*>(data);
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        c->configured = true;
        c->configuredSize = QSize(static_cast<int>(width), static_cast<int>(height));
        c->Present();
    }
    // The compositor removed the surface for good; it is destroyed here, and Showing turns false
    // until Show maps a new one.
    static void OnClosed(void* data, zwlr_layer_surface_v1*) {
        auto* c = static_cast<Connection*>(data);
        c->DestroySurface();
        Q_EMIT c->owner->Closed();
    }
    // The compositor no longer reads this buffer, so FreeBufferOfSize may reuse or free it.
    static void OnBufferRelease(void* data, wl_buffer*) {
        static_cast<ShmBuffer*>(data)->busy = false;
    }

    // Last position from enter or motion, in wl_fixed_t surface coordinates.
    wl_fixed_t lastX = 0;
    wl_fixed_t lastY = 0;
};

// On each failure c is destroyed, releasing whatever was connected or bound so far. A null name
// connects to the compositor the environment names.
std::unique_ptr<WaylandLayerStrip> WaylandLayerStrip::Create(std::string& whyNot) {
    auto c = std::make_unique<Connection>();
    c->display = wl_display_connect(nullptr);
    if (!c->display) {
        whyNot = "no Wayland compositor to connect to";
        return nullptr;
    }
    c->registry = wl_display_get_registry(c->display);
    static const wl_registry_listener listener{&Connection::OnGlobal, &Connection::OnGlobalRemove};
    wl_registry_add_listener(c->registry, &listener, c.get());
    // The globals, then what binding the seat tells of it.
    if (wl_display_roundtrip(c->display) < 0 || wl_display_roundtrip(c->display) < 0) {
        whyNot = "the Wayland compositor did not answer";
        return nullptr;
    }
    // A seat is optional: without one the strip shows but sends no pointer signals.
    if (!c->compositor || !c->shm) {
        whyNot = "the Wayland compositor offers no surfaces or shared memory";
        return nullptr;
    }
    if (!c->shell) {
        whyNot = "the Wayland compositor offers no layer shell (zwlr_layer_shell_v1)";
        return nullptr;
    }
    return std::unique_ptr<WaylandLayerStrip>(new WaylandLayerStrip(std::move(c)));
}

// Whenever the socket is readable, the notifier's handler reads and dispatches the queued events
// on the Qt thread, then flushes so requests made by the handlers, such as acknowledgements and
// commits, go out.
WaylandLayerStrip::WaylandLayerStrip(std::unique_ptr<Connection> connection)
    : c_(std::move(connection)) {
    c_->owner = this;
    c_->notifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(c_->display), QSocketNotifier::Read);
    connect(c_->notifier.get(), &QSocketNotifier::activated, this, [this] {
        if (c_->broken)
            return;
        if (wl_display_dispatch(c_->display) < 0) {
            // The compositor went away: nothing more can be shown this way.
            Trace("desktop lyrics", "the Wayland connection of the layer surface broke");
            // The handles are cleared so Showing turns false, and the notifier is disabled so the
            // dead socket stops waking the loop.
            c_->broken = true;
            c_->notifier->setEnabled(false);
            c_->surface = nullptr;
            c_->layer = nullptr;
            Q_EMIT Closed();
            return;
        }
        c_->Flush();
    });
}

WaylandLayerStrip::~WaylandLayerStrip() = default;

// The placement is stored first so that Map uses it. A changed placement on a shown surface goes
// out with a commit, and the configure that answers it redraws; an unchanged one sends nothing.
void WaylandLayerStrip::Show(const Placement& placement) {
    if (c_->broken)
        return;
    const bool moved = !(placement == c_->placement);
    c_->placement = placement;
    if (!c_->surface) {
        c_->Map();
        return;
    }
    if (moved) {
        c_->Configure();
        wl_surface_commit(c_->surface);
        c_->Flush();
    }
}

// The surface is destroyed rather than emptied, so the next Show creates and configures a new one;
// picture, opacity and input rectangles are kept for it.
void WaylandLayerStrip::Hide() {
    if (c_->broken || !c_->surface)
        return;
    c_->DestroySurface();
    c_->Flush();
}

bool WaylandLayerStrip::Showing() const {
    return c_->surface != nullptr;
}

// Stored even when nothing can be shown; Present draws only once configured.
void WaylandLayerStrip::SetPicture(const QImage& picture) {
    c_->picture = picture;
    if (!c_->broken)
        c_->Present();
}

// 300 becomes 255 and -5 becomes 0; at 255 Present copies the pixels unchanged.
void WaylandLayerStrip::SetOpacity(int opacity) {
    c_->opacity = std::clamp(opacity, 0, 255);
    if (!c_->broken)
        c_->Present();
}

// The rectangles are always stored so a later Map applies them; on a shown surface the region is
// sent now.
void WaylandLayerStrip::SetInputRegion(std::span<const QRect> rects) {
    c_->input.assign(rects.begin(), rects.end());
    if (c_->broken || !c_->surface)
        return;
    c_->ApplyInputRegion();
    // Applied with the next commit; the picture that goes with it follows at once anyway.
    if (c_->configured)
        wl_surface_commit(c_->surface);
    c_->Flush();
}

// Empty until the first configure, and again after Hide or close.
QSize WaylandLayerStrip::ConfiguredSize() const {
    return c_->configuredSize;
}

#else

// Without the Wayland client library Create always fails with its reason, so no strip exists and
// the other members do nothing.
struct WaylandLayerStrip::Connection {};

std::unique_ptr<WaylandLayerStrip> WaylandLayerStrip::Create(std::string& whyNot) {
    whyNot = "built without the Wayland client library";
    return nullptr;
}
WaylandLayerStrip::WaylandLayerStrip(std::unique_ptr<Connection> connection)
    : c_(std::move(connection)) {}
WaylandLayerStrip::~WaylandLayerStrip() = default;
void WaylandLayerStrip::Show(const Placement&) {}
void WaylandLayerStrip::Hide() {}
bool WaylandLayerStrip::Showing() const {
    return false;
}
void WaylandLayerStrip::SetPicture(const QImage&) {}
void WaylandLayerStrip::SetOpacity(int) {}
void WaylandLayerStrip::SetInputRegion(std::span<const QRect>) {}
QSize WaylandLayerStrip::ConfiguredSize() const {
    return {};
}

#endif

}  // namespace velmo
