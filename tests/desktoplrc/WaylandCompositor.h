#pragma once
// A headless Wayland compositor of the tests' own, started for the test program and
// stopped after it: sway (wlroots, with the layer shell and a virtual pointer) or weston
// (no layer shell). Sway refuses to run as root, so as root it runs as nobody in a
// runtime folder of its own, and clients reach it by the socket's full path.

#include <sys/types.h>

#include <string>

namespace velmo::test {

class WaylandCompositor {
  public:
    // `kind` is "sway" or "weston"; the output is `width` × `height`.
    WaylandCompositor(const std::string& kind, int width, int height);
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    // Empty when it started; otherwise why not.
    const std::string& Error() const { return error_; }
    // The socket's full path, for WAYLAND_DISPLAY.
    const std::string& Socket() const { return socket_; }
    // A screenshot of the output into `png` (grim; sway only). False when it failed.
    bool Screenshot(const std::string& png) const;

  private:
    std::string folder_;
    std::string socket_;
    std::string error_;
    pid_t pid_ = -1;
};

// The seat's pointer driven as a mouse would be (sway's virtual pointer protocol).
class VirtualPointer {
  public:
    VirtualPointer(const std::string& socket, int outputWidth, int outputHeight);
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    bool Ready() const;
    void MoveTo(int x, int y);
    // A left press and release where the pointer is.
    void Click();

  private:
    struct Impl;
    Impl* impl_;
};

}  // namespace velmo::test
