/*
 * Starts a headless sway or weston as a child process inside a private temporary folder, polls
 * until its Wayland socket exists, and on destruction stops the child and deletes the folder. The
 * constructor never throws; each failure is left in error_, so callers check Error() before
 * relying on Socket(). VirtualPointer connects to a given socket and binds the seat and the
 * virtual pointer manager from one registry roundtrip. It creates its pointer only when the
 * manager was advertised. Every motion or button it sends is closed with a frame and a roundtrip,
 * so the compositor has handled it before the call returns.
 */
#include "desktoplrc/WaylandCompositor.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <wayland-client.h>

#include "virtual-pointer-v1-client-protocol.h"

extern char** environ;

namespace velmo::test {

namespace {

// User and group id given both to chown and to setpriv below; the two uses must stay equal.
constexpr uid_t kNobody = 65534;

// mkdtemp rewrites the X's in place, so the template must be a writable array rather than a
// literal. It returns null on failure, which becomes the empty string the constructor treats as an
// error.
std::string MakeFolder() {
    char pattern[] = "/tmp/velmo-wl-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "";
}

// True whenever stat succeeds, so a socket counts as well as a file or folder; used to poll for
// the compositor's socket.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// pid_ stays -1 unless the child was actually spawned, so the destructor signals only a real
// child, and folder_ is removed whenever it was created, on every early return too.
WaylandCompositor::WaylandCompositor(const std::string& kind, int width, int height) {
    folder_ = MakeFolder();
    if (folder_.empty()) {
        error_ = "no temporary folder";
        return;
    }
    // The runtime folder becomes the child's XDG_RUNTIME_DIR, where the compositor creates its
    // socket.
    const std::string runtime = folder_ + "/run";
    ::mkdir(runtime.c_str(), 0700);
    std::vector<std::string> args;
    // The child gets only these variables, not the test process's environment.
    std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtime, "HOME=" + folder_,
                                 "PATH=/usr/local/bin:/usr/bin:/bin"};
    if (kind == "sway") {
        const std::string config = folder_ + "/config";
        // One headless output of the requested size at the origin, no window borders and no
        // Xwayland.
        std::ofstream(config) << "output HEADLESS-1 resolution " << width << "x" << height
                              << " position 0 0\n"
                                 "default_border none\n"
                                 "xwayland disable\n";
        ::chmod(folder_.c_str(), 0755);
        ::chmod(config.c_str(), 0644);
        // As root, the runtime folder is handed to nobody and sway is launched through setpriv
        // with nobody's uid and gid and no supplementary groups. The chmod calls above let that
        // user read the folder and the config.
        if (::geteuid() == 0) {
            if (::chown(runtime.c_str(), kNobody, kNobody) != 0) {
                error_ = "cannot hand the runtime folder to nobody";
                return;
            }
            args = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        }
        // Appended after any setpriv prefix, so argv[0] is either setpriv or sway.
        args.insert(args.end(), {"sway", "-c", config});
        // wlroots settings: the headless backend, the pixman software renderer, and no input
        // devices required.
        env.insert(env.end(),
                   {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"});
        // Only a first guess; the polling loop replaces it with whichever wayland-N socket sway
        // really creates.
        socket_ = runtime + "/wayland-velmo";
    } else {
        // Weston is told the socket name and creates it in XDG_RUNTIME_DIR, so its full path is
        // known in advance.
        args = {"weston",
                "--backend=headless-backend.so",
                "--socket=wayland-velmo",
                "--width=" + std::to_string(width),
                "--height=" + std::to_string(height),
                "--idle-time=0",
                "--shell=desktop-shell.so"};
        socket_ = runtime + "/wayland-velmo";
    }
    // argv and envp point into the strings of args and env, which must stay alive until
    // posix_spawnp returns. Both arrays end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = folder_ + "/compositor.log";
    // Standard output is opened on compositor.log and standard error is duplicated onto it, so
    // everything the child prints lands in the log named by the error text below.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // posix_spawnp returns the error number instead of setting errno, hence strerror(spawned).
    const int spawned = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        error_ = "cannot start " + kind + ": " + std::strerror(spawned);
        return;
    }
    // Sway names its socket as told by WAYLAND_DISPLAY only for its clients; its own is
    // the first free "wayland-N".
    for (int i = 0; i < 200; ++i) {
        // Up to 200 polls 50 ms apart, about 10 seconds. For sway, while the guessed path is
        // missing, wayland-0 through wayland-9 are tried and the first existing one is kept.
        if (kind == "sway" && !Exists(socket_)) {
            for (int n = 0; n < 10; ++n)
                if (Exists(runtime + "/wayland-" + std::to_string(n))) {
                    socket_ = runtime + "/wayland-" + std::to_string(n);
                    break;
                }
        }
        if (Exists(socket_))
            break;
        int status = 0;
        // A child that already exited is reaped here. pid_ is reset so the destructor does not
        // signal that pid again.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = kind + " ended at start (see " + log + ")";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The polls ran out; the child may still be running and is stopped by the destructor.
    if (!Exists(socket_)) {
        error_ = kind + " made no socket";
        return;
    }
    // Up and listening: a client that connects now is answered.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// SIGTERM first, then up to 100 checks 30 ms apart (about 3 s). A child still running after that
// gets SIGKILL and a blocking wait, so no zombie is left. The folder, log included, is removed
// afterwards.
WaylandCompositor::~WaylandCompositor() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    if (!folder_.empty())
        std::system(("rm -rf '" + folder_ + "'").c_str());
}

// Runs grim through the shell with WAYLAND_DISPLAY set to the full socket path. Its output is
// discarded and only exit status 0 counts as success.
bool WaylandCompositor::Screenshot(const std::string& png) const {
    const std::string command =
        "WAYLAND_DISPLAY='" + socket_ + "' grim '" + png + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// ---- The virtual pointer -------------------------------------------------------------

struct VirtualPointer::Impl {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    zwlr_virtual_pointer_v1* pointer = nullptr;
    // Output size, sent as the extent with every absolute motion.
    int width = 0;
    int height = 0;
    // Event timestamp in milliseconds: it starts at 1 and grows by 16 on each Sync, so successive
    // events carry increasing times.
    std::uint32_t time = 1;

    // Registry callback: binds the first advertised seat and the virtual pointer manager, both at
    // version 1.
    static void Global(void* data, wl_registry* r, std::uint32_t name, const char* interface,
                       std::uint32_t) {
        auto* self = static_cast<Impl*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat)
            self->seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
        else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
            self->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
    // Globals that go away are ignored.
    static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

    // Advances the timestamp and blocks until the compositor has processed every request sent so
    // far.
    void Sync() {
        time += 16;
        wl_display_roundtrip(display);
    }
};

VirtualPointer::VirtualPointer(const std::string& socket, int outputWidth, int outputHeight)
    : impl_(new Impl) {
    impl_->width = outputWidth;
    impl_->height = outputHeight;
    // On a failed connection every object stays null, so Ready() is false and MoveTo and Click do
    // nothing.
    impl_->display = wl_display_connect(socket.c_str());
    if (!impl_->display)
        return;
    impl_->registry = wl_display_get_registry(impl_->display);
    // Static because libwayland keeps the listener pointer for as long as the registry exists.
    static const wl_registry_listener listener{&Impl::Global, &Impl::GlobalRemove};
    wl_registry_add_listener(impl_->registry, &listener, impl_);
    // This roundtrip delivers the globals to Global, so seat and manager are bound before the
    // pointer is requested.
    wl_display_roundtrip(impl_->display);
    if (impl_->manager) {
        // seat may still be null here when none was advertised; it is passed as it is.
        impl_->pointer =
            zwlr_virtual_pointer_manager_v1_create_virtual_pointer(impl_->manager, impl_->seat);
        wl_display_roundtrip(impl_->display);
    }
}

// Objects are released before the display they belong to, which is disconnected last.
VirtualPointer::~VirtualPointer() {
    if (impl_->pointer)
        zwlr_virtual_pointer_v1_destroy(impl_->pointer);
    if (impl_->manager)
        zwlr_virtual_pointer_manager_v1_destroy(impl_->manager);
    if (impl_->seat)
        wl_seat_destroy(impl_->seat);
    if (impl_->registry)
        wl_registry_destroy(impl_->registry);
    if (impl_->display)
        wl_display_disconnect(impl_->display);
    delete impl_;
}

bool VirtualPointer::Ready() const {
    return impl_->pointer != nullptr;
}

void VirtualPointer::MoveTo(int x, int y) {
    if (!Ready())
        return;
    // Absolute motion in output pixels: the compositor scales x and y by the given extent, so on a
    // 1280 x 720 output MoveTo(640, 360) aims at the centre.
    zwlr_virtual_pointer_v1_motion_absolute(
        impl_->pointer, impl_->time, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
        static_cast<std::uint32_t>(impl_->width), static_cast<std::uint32_t>(impl_->height));
    zwlr_virtual_pointer_v1_frame(impl_->pointer);
    impl_->Sync();
}

// Press and release go out in separate frames and roundtrips, so they carry different timestamps
// (t and t + 16).
void VirtualPointer::Click() {
    if (!Ready())
        return;
    constexpr std::uint32_t kLeft = 0x110;
    zwlr_virtual_pointer_v1_button(impl_->pointer, impl_->time, kLeft, 1);
    zwlr_virtual_pointer_v1_frame(impl_->pointer);
    impl_->Sync();
    zwlr_virtual_pointer_v1_button(impl_->pointer, impl_->time, kLeft, 0);
    zwlr_virtual_pointer_v1_frame(impl_->pointer);
    impl_->Sync();
}

}  // namespace velmo::test
