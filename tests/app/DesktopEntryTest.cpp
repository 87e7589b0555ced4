#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/DesktopEntry.h"
#include "support/TempDir.h"

using namespace velmo;

TEST(DesktopEntry, ExecQuotingFollowsTheDesktopEntryRules) {
    EXPECT_EQ(QuoteExecArgument("/usr/bin/velmo"), "/usr/bin/velmo");
    EXPECT_EQ(QuoteExecArgument("/opt/my player/velmo"), "\"/opt/my player/velmo\"");
    EXPECT_EQ(QuoteExecArgument("/a$b"), "\"/a\\\\$b\"");
    EXPECT_EQ(QuoteExecArgument("/a\\b c"), "\"/a\\\\\\\\b c\"");
    EXPECT_EQ(QuoteExecArgument("/100%"), "/100%%");
}

TEST(DesktopEntry, WrittenOnceWithExecAndSchemeHandler) {
    test::TempDir dir;
    ASSERT_TRUE(RegisterDesktopEntry(dir.file("applications"), "/opt/velmo/velmo"));
    const std::string text = dir.read("applications/velmo.desktop");
    EXPECT_NE(text.find("Exec=/opt/velmo/velmo %U\n"), std::string::npos);
    EXPECT_NE(text.find("x-scheme-handler/velmo;"), std::string::npos);
    EXPECT_TRUE(RegisterDesktopEntry(dir.file("applications"), "/opt/velmo/velmo"));
    EXPECT_FALSE(RegisterDesktopEntry("", "/opt/velmo/velmo"));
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
    EXPECT_EQ(FindControlVerb("--bogus"), nullptr);
}
