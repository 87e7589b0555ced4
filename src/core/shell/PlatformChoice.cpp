/*
 * Picks the Qt platform from environment values and removes Qt's platform option from the
 * parameters meant for playback. The user's choice wins, the variable before the option; only
 * after that does the session type decide.
 */
#include "core/shell/PlatformChoice.h"

#include <cstddef>

namespace velmo {

PlatformChoice ChoosePlatform(const PlatformEnvironment& env) {
    if (!env.qtQpaPlatform.empty())
        return {"", "QT_QPA_PLATFORM=" + env.qtQpaPlatform + " chosen by the user"};
    if (env.platformArgument)
        return {"", "-platform chosen by the user"};
    const bool wayland = !env.waylandDisplay.empty() || env.sessionType == "wayland";
    if (!wayland)
        return {"", "no Wayland session: Qt's default platform"};
    if (!env.display.empty())
        return {"xcb", "Wayland session with an X server (DISPLAY=" + env.display +
                           "): xcb through XWayland, so windows can place themselves"};
    return {"wayland", "Wayland session without an X server (DISPLAY unset): native Wayland"};
}

bool TakePlatformArgument(std::vector<std::string>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i] != "-platform" && parameters[i] != "--platform")
            continue;
        // Removes the option and the name after it; a trailing option with no name is removed
        // alone. {"-platform", "xcb", "a.mp3"} becomes {"a.mp3"}. Only the first occurrence is
        // taken.
        const std::size_t count = i + 1 < parameters.size() ? 2 : 1;
        parameters.erase(parameters.begin() + static_cast<std::ptrdiff_t>(i),
                         parameters.begin() + static_cast<std::ptrdiff_t>(i + count));
        return true;
    }
    return false;
}

}  // namespace velmo
