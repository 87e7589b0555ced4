/*
 * Checks how an argument is quoted for the desktop entry's Exec line, that registering writes the
 * entry with the player's scheme handler and can be repeated, that a folder or pipe in the entry's
 * place makes registering fail, and that each command-line verb maps to its control message and
 * appears in the usage text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/CommandLine.h"
#include "app/DesktopEntry.h"
#include "core/base/Files.h"
#include "support/TempDir.h"

using namespace velmo;

TEST(DesktopEntry, ExecQuotingFollowsTheDesktopEntryRules) {
    EXPECT_EQ(QuoteExecArgument("/usr/bin/velmo"), "/usr/bin/velmo");
    EXPECT_EQ(QuoteExecArgument("/opt/my player/velmo"), "\"/opt/my player/velmo\"");
    // Inside quotes a dollar gets a backslash, which the entry's string escaping doubles again:
    // /a$b is written as "/a\\$b".
    EXPECT_EQ(QuoteExecArgument("/a$b"), "\"/a\\\\$b\"");
    // The space forces quotes; the one backslash is escaped once for quoting and once for the
    // string, giving four.
    EXPECT_EQ(QuoteExecArgument("/a\\b c"), "\"/a\\\\\\\\b c\"");
    // A percent is doubled so it is not read as a field code such as %U; no quotes are needed
    // here.
    EXPECT_EQ(QuoteExecArgument("/100%"), "/100%%");
}

TEST(DesktopEntry, WrittenOnceWithExecAndSchemeHandler) {
    test::TempDir dir;
    ASSERT_TRUE(RegisterDesktopEntry(dir.file("applications"), "/opt/velmo/velmo"));
    const std::string text = dir.read("applications/velmo.desktop");
    EXPECT_NE(text.find("Exec=/opt/velmo/velmo %U\n"), std::string::npos);
    EXPECT_NE(text.find("x-scheme-handler/velmo;"), std::string::npos);
    // Registering again with the entry already in place still reports success.
    EXPECT_TRUE(RegisterDesktopEntry(dir.file("applications"), "/opt/velmo/velmo"));
    // An empty folder is refused.
    EXPECT_FALSE(RegisterDesktopEntry("", "/opt/velmo/velmo"));
}

// A velmo.desktop that is a folder or a pipe used to abort or freeze every start.
TEST(DesktopEntry, WhatIsNotAFileIsLeftAloneAndStartGoesOn) {
    test::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("a").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("a/velmo.desktop").c_str(), 0755), 0);
    // A folder where the entry should go makes registering fail and is left in place.
    EXPECT_FALSE(RegisterDesktopEntry(dir.file("a"), "/opt/velmo/velmo"));
    EXPECT_TRUE(DirectoryExists(dir.file("a/velmo.desktop")));
    ASSERT_EQ(::mkdir(dir.file("b").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("b/velmo.desktop").c_str(), 0644), 0);
    // A named pipe in the entry's place also fails, and the test only gets here if registering
    // returns.
    EXPECT_FALSE(RegisterDesktopEntry(dir.file("b"), "/opt/velmo/velmo"));
}

TEST(CommandLine, VerbsMapToControlMessages) {
    struct Case {
        const char* arg;
        int message, wParam;
    } cases[] = {{"--play-pause", 1807, 16}, {"--next", 1807, 20},  {"--previous", 1807, 19},
                 {"--mute", 1807, 15},       {"--count", 1807, 50}, {"--current", 1807, 51},
                 {"--show", 1806, 99}};
    for (const Case& c : cases) {
        const ControlVerb* v = FindControlVerb(c.arg);
        ASSERT_NE(v, nullptr) << c.arg;
        EXPECT_EQ(v->message, c.message);
        EXPECT_EQ(v->wParam, c.wParam);
        EXPECT_NE(UsageText().find(c.arg), std::string::npos);
    }
    // An unknown flag finds no verb.
    EXPECT_EQ(FindControlVerb("--bogus"), nullptr);
}
