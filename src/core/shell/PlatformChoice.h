#pragma once
// Which Qt platform the player starts on. Windows that place themselves (snapping,
// docking, the desktop strip above the taskbar) need X11's absolute positions, so in a
// Wayland session the player runs through XWayland unless the user chose a platform; but
// only where an X server is reachable, since without one xcb cannot start at all and the
// native Wayland platform is the only one that works.

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct PlatformEnvironment {
    std::string qtQpaPlatform;      // QT_QPA_PLATFORM
    std::string waylandDisplay;     // WAYLAND_DISPLAY
    std::string sessionType;        // XDG_SESSION_TYPE
    std::string display;            // DISPLAY
    bool platformArgument = false;  // -platform (or --platform) on the command line
};

struct PlatformChoice {
    // The value to give QT_QPA_PLATFORM; empty leaves it as it is.
    std::string set;
    // One line for the trace: what was chosen and why.
    std::string reason;
};

PlatformChoice ChoosePlatform(const PlatformEnvironment& env);

// Takes Qt's own command-line option "-platform NAME" (or "--platform NAME") out of
// `parameters` (the program name excluded), so that it is not read as a file to play;
// Qt reads it from the full command line. Returns whether it was there.
bool TakePlatformArgument(std::vector<std::string>& parameters);

}  // namespace velmo
