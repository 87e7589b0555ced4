/*
 * Checks how a skin's info block is read from skin.xml and how its web or mail text becomes a link
 * target: which info element counts, how legacy encodings and missing files come out, and which
 * link texts are turned down.
 */
#include <gtest/gtest.h>

#include "core/base/Text.h"
#include "core/skin/SkinInfo.h"

using namespace velmo;

// Element names match in any letter case, a name outside info is ignored, and only the first info
// element is read.
TEST(SkinInfo, FieldsOfTheFirstInfoElementInAnyLetterCase) {
    const TSkinInfo info = ParseSkinInfo(
        "<?xml version=\"1.0\"?><tarsel.skin ver=\"3.0\"><name>outside</name>"
        "<INFO><Name>海风</Name><AUTHOR>Velmo</AUTHOR><screenshot>shot.png</screenshot>"
        "<comment>first</comment><comment>second</comment></INFO>"
        "<info><version>9.9</version></info></tarsel.skin>");
    EXPECT_EQ(info.name, "海风");
    EXPECT_EQ(info.author, "Velmo");
    EXPECT_EQ(info.version, "") << "no version in the first info, and reading stops there";
    EXPECT_EQ(info.comment, "second") << "a later text overwrites an earlier one";
    EXPECT_EQ(info.email, "");
}

// This root has no ver attribute, yet its info is still read.
TEST(SkinInfo, OldEncodingsAndMissingFiles) {
    const std::string gbk = "<?xml version=\"1.0\" encoding=\"GB2312\"?><tarsel.skin><info><name>" +
                            Utf8ToGb18030("默认皮肤") + "</name></info></tarsel.skin>";
    EXPECT_EQ(ParseSkinInfo(gbk).name, "默认皮肤");
    const TSkinInfo none = ReadSkinInfo("/nonexistent/skin.xml");
    EXPECT_EQ(none.name + none.version + none.author + none.email + none.homepage + none.comment,
              "");
}

TEST(SkinInfo, LinkTargetsAreWebAndMailAddressesOnly) {
    struct Case {
        const char* text;
        bool email;
        const char* target;
    };
    const Case cases[] = {
        {"http://example.com/", false, "http://example.com/"},
        {"HTTPS://example.com/a?b", false, "HTTPS://example.com/a?b"},
        {" mailto:a@b.c ", true, "mailto:a@b.c"},
        {"a@b.c", true, "mailto:a@b.c"},
        {"www.example.com", false, "http://www.example.com"},
        {"https://example.com/", true, "https://example.com/"},
        {"", false, ""},
        {"file:///etc/passwd", false, ""},
        {"javascript:alert(1)", false, ""},
        {"velmo://AL/1", false, ""},
        {"ftp://example.com/", false, ""},
        {"smb://host/share", true, ""},
        {"example.com:8080", false, ""},
        {"http://example.com/a b", false, ""},
        {"http://example.com/\n", false, "http://example.com/"},
        {"http://exa\tmple.com/", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinLinkTarget(c.text, c.email), c.target) << c.text;
}
