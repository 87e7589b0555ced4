/*
 * Checks the update check from end to end. It covers dotted versions of up to four parts of 16
 * bits each and the joined number that older descriptions carry. It covers ParseUpdateDescription
 * on the server's XML and the line-based manifest format. It also covers EvaluateUpdateReply,
 * which offers an update only when the reply has a manifest with a signature of the right length,
 * the manifest parses, it names the installer of the file address, and its version is newer than
 * the running one. A reply that is not a description is marked unreachable.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/net/Base64.h"
#include "core/online/UpdateDescription.h"
#include "core/online/UpdateManifest.h"
#include "core/online/VersionNumber.h"

using namespace velmo;

namespace {

// A Base64 text of 64 bytes. The wrong-length case below is refused, while this one is accepted.
const std::string kSig = Base64Encode(std::string(64, '\x5A'));
// 64 hexadecimal digits, the length a manifest's sha256 line must have.
const std::string kSha = std::string(64, 'a');

VersionParts V(const char* dotted) {
    // This dereferences without checking, so it is only given text that the tests know parses.
    return *ParseVersionParts(dotted);
}

std::string Description(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<tarsel>" + body + "</tarsel>";
}

std::string ManifestText(const char* version, const char* file = "up.run") {
    // The digest is fixed. file is the installer name the manifest vouches for, which the reply's
    // file address must end with.
    return WriteUpdateManifest({V(version), file, kSha});
}

// A description as today's server writes it: the joined number, the parts, the installer
// and the manifest.
std::string Offer(const char* ver, const char* manifestVersion, const std::string& sig = kSig,
                  const char* manifestFile = "up.run") {
    // value is the joined number, or 0 when the text cannot be joined, and parts is the dotted
    // text. The file signature is always kSig, while sig replaces only the manifest's signature.
    return Description(
        "<ver value=\"" + std::to_string(VersionNumber(ver).value_or(0)) + "\" parts=\"" + ver +
        "\"/><file value=\"http://h/soft/up.run\" sig=\"" + kSig + "\"/><manifest value=\"" +
        Base64Encode(ManifestText(manifestVersion, manifestFile)) + "\" sig=\"" + sig + "\"/>");
}

}  // namespace

TEST(VersionNumber, PartsCompareInOrder) {
    const struct {
        const char* older;
        const char* newer;
    } newer[] = {
        {"1.0.0.10", "1.0.1.0"},  // joined: 10010 against 1010
        {"1.9", "1.10"},         {"1.65535.65535.65535", "2"},
        {"0.0.0.0", "0.0.0.1"},  {"3.3.1.203", "3.3.1.204"},
        {"4000", "4000.0.0.1"},
    };
    for (const auto& c : newer) {
        // Parts compare from the left, each as a whole number, and missing parts count as zero. So
        // 1.9 is older than 1.10, and 4000 is older than 4000.0.0.1.
        EXPECT_LT(V(c.older), V(c.newer)) << c.older << " < " << c.newer;
        EXPECT_GT(V(c.newer), V(c.older)) << c.newer << " > " << c.older;
    }
    const std::pair<const char*, const char*> same[] = {
        {"1.2.3.4", "1.2.3.4"}, {"1", "1.0.0.0"}, {"01.2", "1.2.0"}};
    for (const auto& [a, b] : same)
        EXPECT_EQ(V(a), V(b)) << a << " = " << b;
    // Text always writes all four parts.
    EXPECT_EQ(V("1.0.1").Text(), "1.0.1.0");
    // Refused: no parts, more than four, an empty part, a sign, a blank, a letter, and any part
    // above 65535.
    for (const char* bad :
         {"", "1.2.3.4.5", "1..2", ".1", "1.", "1.x", "-1", "+1", " 1", "65536", "1.2.3.99999"})
        EXPECT_EQ(ParseVersionParts(bad), std::nullopt) << bad;
}

TEST(VersionNumber, JoinedNumberAsOlderDescriptionsWriteIt) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> number;
    } cases[] = {
        {"3.3.1.203", 331203u},
        {"1.0.0.1", 1001u},
        {"1.0.1.0", 1010u},
        {"1.0.0.10", 10010u},
        {"3.3", 3300u},  // missing parts count as 0
        {"65535.0.0.0", 65535000u},
        {"4294.967.29.5", 4294967295u},
        {"4294.967.29.6", std::nullopt},  // one past 32 bits
        {"65536.0.0.0", std::nullopt},    // a part is 16 bits
        {"1.2.3.4.5", std::nullopt},
        {"1.2.x.3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionNumber(c.text), c.number) << c.text;
    EXPECT_EQ(ParseVersionValue(" 331204 "), 331204u);
    // A value is plain digits, surrounded by blanks at most, that fit 32 bits. Dots, signs,
    // letters and 99999999999 are refused.
    for (const char* bad : {"", "abc", "3.3.1.204", "-5", "+5", "12a", "99999999999"})
        EXPECT_EQ(ParseVersionValue(bad), std::nullopt) << bad;
}

TEST(UpdateCheckRules, TheDescriptionsVersionByPartsOrElseByTheJoinedNumber) {
    const struct {
        const char* what;
        std::string ver;
        const char* running;
        bool newer;
    } cases[] = {
        {"parts: newer though the joined number is smaller", "value=\"1010\" parts=\"1.0.1.0\"",
         "1.0.0.10", true},
        {"parts: older though the joined number is larger", "value=\"10010\" parts=\"1.0.0.10\"",
         "1.0.1.0", false},
        {"parts: the same", "value=\"1234\" parts=\"1.2.3.4\"", "1.2.3.4", false},
        {"parts win over the number", "value=\"1\" parts=\"9.0\"", "1.0.0.1", true},
        {"no parts: the joined numbers", "value=\"331204\"", "3.3.1.203", true},
        {"no parts: the same number", "value=\"331203\"", "3.3.1.203", false},
        // As older descriptions meant it: 4000 is older although "4" looks newer than "3".
        {"no parts: a shorter number", "value=\"4000\"", "3.3.1.203", false},
        {"unreadable parts: the joined numbers", "value=\"331204\" parts=\"3.3.x\"", "3.3.1.203",
         true},
        {"nothing readable", "value=\"3.3.2.0\"", "3.3.1.203", false},
    };
    for (const auto& c : cases) {
        // When parts is readable, the versions compare part by part. Otherwise value is compared
        // with the running version's joined number: 4000 against 331203 is older. A value that is
        // not a plain number offers nothing.
        const UpdateDescription d = ParseUpdateDescription(Description("<ver " + c.ver + "/>"));
        EXPECT_EQ(DescriptionOffersNewer(d, V(c.running)), c.newer) << c.what;
    }
    EXPECT_FALSE(DescriptionOffersNewer(
        ParseUpdateDescription(Description("<ver value=\"9\" parts=\"9\"/>")), std::nullopt));
}

TEST(UpdateCheckRules, OnlyASignedManifestOfANewerVersionOffersAnUpdate) {
    const std::optional<VersionParts> running = V("1.0.0.10");
    const struct {
        const char* what;
        std::string reply;
        bool reachable;
        bool update;
        std::string refusal;  // a piece of it
    } cases[] = {
        {"newer", Offer("1.0.0.11", "1.0.0.11"), true, true, ""},
        // 1010 against 10010 by the joined numbers.
        {"newer by parts, older by the joined number", Offer("1.0.1.0", "1.0.1.0"), true, true, ""},
        {"the same version", Offer("1.0.0.10", "1.0.0.10"), true, false, ""},
        // A genuine older release offered as new: the signed version decides.
        {"an older release offered as newer", Offer("9.0.0.0", "1.0.0.9"), true, false,
         "1.0.0.9 并不比正在运行的 1.0.0.10 新"},
        {"the running release offered as newer", Offer("9.0.0.0", "1.0.0.10"), true, false,
         "并不比"},
        {"a manifest of another installer", Offer("1.0.1.0", "1.0.1.0", kSig, "other.run"), true,
         false, "other.run"},
        {"no manifest",
         Description("<ver value=\"9\" parts=\"9\"/><file value=\"http://h/soft/up.run\" sig=\"" +
                     kSig + "\"/>"),
         true, false, kUnsignedUpdate},
        {"a manifest without a signature", Offer("1.0.1.0", "1.0.1.0", ""), true, false,
         kUnsignedUpdate},
        {"a signature of the wrong length", Offer("1.0.1.0", "1.0.1.0", Base64Encode("short")),
         true, false, kUnsignedUpdate},
        {"a manifest that is none",
         Description("<ver parts=\"9\"/><file value=\"http://h/up.run\"/><manifest value=\"" +
                     Base64Encode("#!/bin/sh\n") + "\" sig=\"" + kSig + "\"/>"),
         true, false, kUnreadableManifest},
        {"a proxy's error page", "<html><body>Gateway Timeout</body></html>", false, false, ""},
        {"nothing", "", false, false, ""},
    };
    for (const auto& c : cases) {
        // When the description itself is not newer, there is no update and no refusal. When it
        // claims to be newer but the signed manifest is not, or no usable signed manifest is
        // present, the refusal says why. A refusal is compared only by a piece of its text.
        const UpdateCheckResult r = EvaluateUpdateReply(c.reply, running);
        EXPECT_EQ(r.reachable, c.reachable) << c.what;
        EXPECT_EQ(r.updateAvailable, c.update) << c.what;
        if (c.refusal.empty())
            EXPECT_EQ(r.refusal, "") << c.what;
        else
            EXPECT_NE(r.refusal.find(c.refusal), std::string::npos) << c.what << ": " << r.refusal;
    }
}

TEST(UpdateCheckRules, TheOfferCarriesTheManifestForTheWindowToVerify) {
    // The result passes on the file address, the decoded manifest text and its signature
    // unchanged, along with the version as dotted text.
    const UpdateCheckResult r = EvaluateUpdateReply(Offer("1.0.2.0", "1.0.2.0"), V("1.0.1.0"));
    ASSERT_TRUE(r.updateAvailable);
    EXPECT_EQ(r.fileUrl, "http://h/soft/up.run");
    EXPECT_EQ(r.manifest, ManifestText("1.0.2.0"));
    EXPECT_EQ(r.manifestSignature, kSig);
    EXPECT_EQ(r.version, "1.0.2.0");
    // A running version that cannot be read is never older than anything.
    EXPECT_FALSE(EvaluateUpdateReply(Offer("9.0.0.0", "9.0.0.0"), std::nullopt).updateAvailable);
}

TEST(UpdateCheckRules, DescriptionIsReadAsXmlNotAsText) {
    // A comment and an element of another name mention the words; only real elements
    // count, and a later element replaces an earlier one whole.
    const UpdateDescription d = ParseUpdateDescription(
        "<tarsel><!-- <ver value=\"9\"/> --><over value=\"8\"/><VER value=\"7\" parts=\"7\"/>"
        "<file value=\"a\" sig=\"s\"/><File value=\"b\"/><manifest value=\"m\" sig=\"t\"/>"
        "<manifest value=\"n\"/></tarsel>");
    // VER and File count despite their capitals, while over and the commented ver do not, so the
    // version is 7 rather than 9 or 8. The later File and manifest have no sig, which leaves both
    // signatures empty.
    EXPECT_EQ(d.version, "7");
    EXPECT_EQ(d.versionParts, "7");
    EXPECT_EQ(d.file, "b");
    EXPECT_EQ(d.signature, "");
    EXPECT_EQ(d.manifest, "n");
    EXPECT_EQ(d.manifestSignature, "");
    // External entities are never fetched nor expanded.
    const UpdateDescription e = ParseUpdateDescription(
        "<!DOCTYPE t [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><tarsel><ver value=\"&x;\"/>"
        "</tarsel>");
    // Only the parsed version is checked for "root"; whether the reference is dropped or kept as
    // text is not decided here.
    EXPECT_EQ(e.version.find("root"), std::string::npos);
}

TEST(UpdateManifest, ReadsOnlyAWholeWellFormedManifest) {
    const std::string sha = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef";
    const std::string good =
        "velmo-update-manifest 1\nversion 1.0.1\nfile velmo-1.0.1.run\n"
        "sha256 " +
        sha + "\n";
    const std::optional<UpdateManifest> m = ParseUpdateManifest(good);
    ASSERT_TRUE(m);
    // A three-part version equals its four-part form.
    EXPECT_EQ(m->version, V("1.0.1.0"));
    EXPECT_EQ(m->file, "velmo-1.0.1.run");
    // The digest was written in mixed case and is stored in lower case.
    EXPECT_EQ(m->sha256, "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    // Writing a parsed manifest and reading it back keeps the digest.
    EXPECT_EQ(ParseUpdateManifest(WriteUpdateManifest(*m))->sha256, m->sha256);
    // Fields a later release adds are passed over; the last line end may be missing.
    EXPECT_TRUE(ParseUpdateManifest(good + "channel stable"));

    const std::string head = "velmo-update-manifest 1\n";
    const std::string file = "file a.run\n", hash = "sha256 " + sha + "\n";
    const struct {
        const char* what;
        std::string text;
    } bad[] = {
        {"no first line", "version 1\n" + file + hash},
        {"another format", "velmo-update-manifest 2\nversion 1\n" + file + hash},
        {"no version", head + file + hash},
        {"two versions", head + "version 1\nversion 9\n" + file + hash},
        {"two files", head + "version 1\n" + file + "file b.run\n" + hash},
        {"a bad version", head + "version 1.x\n" + file + hash},
        {"a folder in the name", head + "version 1\nfile ../a.run\n" + hash},
        {"a short digest", head + "version 1\n" + file + "sha256 abc\n"},
        {"not hexadecimal", head + "version 1\n" + file + "sha256 " + std::string(64, 'g') + "\n"},
        {"windows line ends", head + "version 1\r\n" + file + hash},
        {"a line without a value", head + "version 1\n" + file + hash + "note\n"},
        {"too long", head + "version 1\n" + file + hash + "x " + std::string(5000, 'x') + "\n"},
        {"nothing", ""},
    };
    for (const auto& c : bad)
        EXPECT_EQ(ParseUpdateManifest(c.text), std::nullopt) << c.what;
}

// The name is the last path segment before any query or fragment, and an address that ends in "/"
// gives an empty name.
TEST(UpdateManifest, TheInstallerNameIsTheAddresssLastSegment) {
    EXPECT_EQ(InstallerNameOf("http://h:8/soft/velmo-1.run"), "velmo-1.run");
    EXPECT_EQ(InstallerNameOf("http://h/soft/velmo-1.run?x=/y#z"), "velmo-1.run");
    EXPECT_EQ(InstallerNameOf("http://h/soft/"), "");
}
