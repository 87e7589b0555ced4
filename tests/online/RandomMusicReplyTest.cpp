/*
 * Checks RandomMusicLinks, which turns an XML reply into a list of song links. Each rlist element
 * with a non-empty url, matched without regard to the case of its name, adds its url with the
 * letters AL appended. Elements of other names, rlist elements with a missing or empty url, and
 * replies that are empty or not XML add nothing. A damaged reply keeps the links read before the
 * damage, and an entity declaration must not bring file text into a link.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/online/RandomMusicReply.h"

using namespace velmo;
using Links = std::vector<std::string>;

TEST(RandomMusicReply, EveryRlistOnceWithTheAddLetters) {
    const std::string reply =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
        "<list>\n"
        "  <rlist url=\"velmo://QQ==|1\"/>\n"
        "  <RList url=\"velmo://Qg==|2\"></RList>\n"  // a start and an end tag: one song
        "  <other url=\"velmo://Qw==|3\"/>\n"
        "  <rlist name=\"\xD6\xD0\"/>\n"  // no url: nothing to add
        "  <rlist url=\"\"/>\n"
        "  <rlist url=\"velmo://RA==|4\"/>\n"
        "</list>\n";
    EXPECT_EQ(RandomMusicLinks(reply),
              (Links{"velmo://QQ==|1AL", "velmo://Qg==|2AL", "velmo://RA==|4AL"}));
}

TEST(RandomMusicReply, NothingUsable) {
    for (const char* reply : {"", "<list/>", "<html><body>Service Unavailable</body></html>",
                              "not xml at all", "\xFF\xFE<"}) {
        EXPECT_TRUE(RandomMusicLinks(reply).empty()) << reply;
    }
}

TEST(RandomMusicReply, DamagedReplyKeepsTheSongsBeforeTheDamage) {
    // The reply breaks off inside the third element, so only the first link is required; whether
    // the second survives depends on where the parser stops.
    const Links links = RandomMusicLinks("<list><rlist url=\"a\"/><rlist url=\"b\"/><rlist url=");
    ASSERT_GE(links.size(), 1u);
    EXPECT_EQ(links.front(), "aAL");
}

TEST(RandomMusicReply, ExternalEntitiesAreNotFetched) {
    const Links links = RandomMusicLinks(
        "<!DOCTYPE list [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
        "<list><rlist url=\"x&e;\"/></list>");
    // The test passes if the entity reference is dropped or the element is skipped; it fails only
    // if a link contains "root:".
    for (const std::string& link : links)
        EXPECT_EQ(link.find("root:"), std::string::npos);
}
