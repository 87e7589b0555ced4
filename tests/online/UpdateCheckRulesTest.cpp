#include <gtest/gtest.h>

#include <string>

#include "core/net/Base64.h"
#include "core/online/UpdateDescription.h"
#include "core/online/VersionNumber.h"

using namespace velmo;

namespace {

const std::string kSig = Base64Encode(std::string(64, '\x5A'));

std::string Description(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<tarsel>" + body + "</tarsel>";
}

std::string Offer(const std::string& ver, const std::string& sig = kSig) {
    return Description("<ver value=\"" + ver + "\"/><file value=\"http://h/up.exe\" sig=\"" + sig +
                       "\"/>");
}

}  // namespace

TEST(VersionNumber, PartsWrittenOneAfterAnother) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> number;
    } cases[] = {
        {"3.3.1.203", 331203u},
        {"1.0.0.1", 1001u},
        {"3.3", 3300u},  // missing parts count as 0
        {"65535.0.0.0", 65535000u},
        {"4294.967.29.5", 4294967295u},
        {"4294.967.29.6", std::nullopt},  // one past 32 bits
        {"65536.0.0.0", std::nullopt},    // a part is 16 bits
        {"1.2.3.4.5", std::nullopt},
        {"1..2.3", std::nullopt},
        {"1.2.x.3", std::nullopt},
        {"", std::nullopt},
        {"-1.0.0.0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionNumber(c.text), c.number) << c.text;
}

TEST(VersionNumber, PublishedValue) {
    EXPECT_EQ(ParseVersionValue(" 331204 "), 331204u);
    for (const char* bad : {"", "abc", "3.3.1.204", "-5", "+5", "12a", "99999999999"})
        EXPECT_EQ(ParseVersionValue(bad), std::nullopt) << bad;
}

TEST(UpdateCheckRules, WhenAnUpdateIsOffered) {
    const std::optional<std::uint32_t> running = VersionNumber("3.3.1.203");
    const struct {
        const char* what;
        std::string reply;
        bool reachable;
        bool update;
    } cases[] = {
        {"same version", Offer("331203"), true, false},
        {"newer version", Offer("331204"), true, true},
        // Whole numbers compare: 4000 is older although "4" looks newer than "3".
        {"shorter number", Offer("4000"), true, false},
        {"no ver", Description("<file value=\"http://h/up.exe\" sig=\"" + kSig + "\"/>"), true,
         false},
        {"non-numeric ver", Offer("3.3.2.0"), true, false},
        {"no signature", Description("<ver value=\"999999\"/><file value=\"http://h/up.exe\"/>"),
         true, false},
        {"signature of the wrong length", Offer("999999", Base64Encode("short")), true, false},
        {"no installer", Description("<ver value=\"999999\"/><file sig=\"" + kSig + "\"/>"), true,
         false},
        {"a proxy's error page", "<html><body>Gateway Timeout</body></html>", false, false},
        {"nothing", "", false, false},
        {"later elements win, names in any case",
         Description("<VER value=\"999999\"/><File value=\"http://h/a.exe\" sig=\"" + kSig +
                     "\"/><ver value=\"1\"/>"),
         true, false},
    };
    for (const auto& c : cases) {
        const UpdateCheckResult r = EvaluateUpdateReply(c.reply, running);
        EXPECT_EQ(r.reachable, c.reachable) << c.what;
        EXPECT_EQ(r.updateAvailable, c.update) << c.what;
    }
}

TEST(UpdateCheckRules, TheOfferNamesItsInstallerAndSignature) {
    const UpdateCheckResult r = EvaluateUpdateReply(Offer("331204"), 331203u);
    EXPECT_TRUE(r.updateAvailable);
    EXPECT_EQ(r.fileUrl, "http://h/up.exe");
    EXPECT_EQ(r.signatureBase64, kSig);
    // A running version that cannot be read is never older than anything.
    EXPECT_FALSE(EvaluateUpdateReply(Offer("331204"), std::nullopt).updateAvailable);
}

TEST(UpdateCheckRules, DescriptionIsReadAsXmlNotAsText) {
    // A comment and an element of another name mention the words; only real elements
    // count, and a later file element without a signature takes the signature away.
    const UpdateDescription d = ParseUpdateDescription(
        "<tarsel><!-- <ver value=\"9\"/> --><over value=\"8\"/><ver value=\"7\"/>"
        "<file value=\"a\" sig=\"s\"/><file value=\"b\"/></tarsel>");
    EXPECT_EQ(d.version, "7");
    EXPECT_EQ(d.file, "b");
    EXPECT_EQ(d.signature, "");
    // External entities are never fetched nor expanded.
    const UpdateDescription e = ParseUpdateDescription(
        "<!DOCTYPE t [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><tarsel><ver value=\"&x;\"/>"
        "</tarsel>");
    EXPECT_EQ(e.version.find("root"), std::string::npos);
}
