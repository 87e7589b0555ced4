/*
 * Checks which Qt platform plugin is forced, given the environment and whether a "-platform"
 * argument was given. It also checks that such an argument and its value are taken out of the list
 * of files to play.
 */
#include <gtest/gtest.h>

#include "core/shell/PlatformChoice.h"

using namespace velmo;

TEST(PlatformChoice, Table) {
    struct Case {
        const char* qpa;
        const char* wayland;
        const char* session;
        const char* display;
        bool argument;
        const char* expected;
    };
    // An empty expected value means nothing is set and Qt chooses.
    const Case cases[] = {
        // The user's choice stands, whatever the session.
        {"wayland", "wayland-0", "wayland", ":0", false, ""},
        {"xcb", "", "x11", ":0", false, ""},
        {"", "wayland-0", "wayland", ":0", true, ""},
        {"", "wayland-0", "wayland", "", true, ""},
        // A Wayland session with XWayland: placement works there.
        {"", "wayland-0", "wayland", ":0", false, "xcb"},
        {"", "wayland-0", "", ":1", false, "xcb"},
        {"", "", "wayland", ":0", false, "xcb"},
        // No X server to reach: xcb could not start.
        {"", "wayland-0", "wayland", "", false, "wayland"},
        {"", "wayland-1", "", "", false, "wayland"},
        // No Wayland session: Qt's default.
        {"", "", "x11", ":0", false, ""},
        {"", "", "", "", false, ""},
        {"", "", "tty", "", true, ""},
    };
    for (const Case& c : cases) {
        const PlatformChoice choice =
            ChoosePlatform({c.qpa, c.wayland, c.session, c.display, c.argument});
        EXPECT_EQ(choice.set, c.expected)
            << "QT_QPA_PLATFORM=" << c.qpa << " WAYLAND_DISPLAY=" << c.wayland
            << " XDG_SESSION_TYPE=" << c.session << " DISPLAY=" << c.display
            << " -platform=" << c.argument;
        // Every choice, leaving the platform alone included, carries a reason.
        EXPECT_FALSE(choice.reason.empty());
    }
}

TEST(PlatformChoice, PlatformArgumentIsNotAFileToPlay) {
    std::vector<std::string> p{"-platform", "wayland", "/music/a.mp3"};
    // The flag, with one or two dashes, is removed together with the value after it, wherever it
    // stands.
    EXPECT_TRUE(TakePlatformArgument(p));
    EXPECT_EQ(p, std::vector<std::string>{"/music/a.mp3"});
    p = {"a.mp3", "--platform", "xcb"};
    EXPECT_TRUE(TakePlatformArgument(p));
    EXPECT_EQ(p, std::vector<std::string>{"a.mp3"});
    p = {"-platform"};
    EXPECT_TRUE(TakePlatformArgument(p));
    // A flag with no value after it is removed alone.
    EXPECT_TRUE(p.empty());
    p = {"platform", "-platformtheme"};
    // Only the exact flag counts: "platform" and "-platformtheme" stay and the call returns false.
    EXPECT_FALSE(TakePlatformArgument(p));
    EXPECT_EQ(p.size(), 2u);
}
