/*
 * Checks the byte-level text helpers: UTF-8 validation, conversion between UTF-8 and GB18030,
 * trimming, cutting at a byte limit and integer parsing.
 */
#include <gtest/gtest.h>

#include "core/base/Text.h"

using namespace velmo;

TEST(Text, Utf8Validity) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", true},  // 你好
        {"\xF0\x9F\x8E\xB5", true},          // a four-byte character
        {"\xC0\xAF", false},                 // overlong "/"
        {"\xED\xA0\x80", false},             // surrogate
        {"\xE4\xBD", false},                 // truncated
        {"\xC4\xE3\xBA\xC3", false},         // 你好 in GBK
        {"\xF4\x90\x80\x80", false},         // above U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(Text, Gb18030RoundTripAndExternalText) {
    const std::string utf8 = "\xE4\xBD\xA0\xE5\xA5\xBD Velmo";  // 你好 Velmo
    const std::string gbk = "\xC4\xE3\xBA\xC3 Velmo";
    EXPECT_EQ(Utf8ToGb18030(utf8), gbk);
    EXPECT_EQ(Gb18030ToUtf8(gbk), utf8);
    // Text that is not valid UTF-8 is read as GB18030; valid UTF-8 passes through, with a leading
    // BOM dropped.
    EXPECT_EQ(ExternalToUtf8(gbk), utf8);
    EXPECT_EQ(ExternalToUtf8("\xEF\xBB\xBF" + utf8), utf8);  // BOM dropped
    EXPECT_EQ(ExternalToUtf8(utf8), utf8);
    // A character outside GBK survives through GB18030's four-byte forms.
    EXPECT_EQ(Gb18030ToUtf8(Utf8ToGb18030("\xF0\x9F\x8E\xB5")), "\xF0\x9F\x8E\xB5");
    // A truncated trailing byte does not fail the conversion.
    EXPECT_EQ(Gb18030ToUtf8("ab\xC4"), "ab\xEF\xBF\xBD");
}

TEST(Text, TrimRemovesControlCharactersAndBlanks) {
    // Tabs, line ends and control bytes such as 0x01 count as blanks at the ends, while the blank
    // inside stays.
    EXPECT_EQ(Trim(" \t\r\n x y \x01"), "x y");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(Trim("\xE4\xBD\xA0 "), "\xE4\xBD\xA0");  // bytes >= 0x80 are never blanks
}

TEST(Text, CutNeverSplitsACharacter) {
    const std::string s = "ab\xE4\xBD\xA0\xE5\xA5\xBD";  // ab你好: 2 + 3 + 3 bytes
    // The limit is in bytes; a cut that would land inside a character backs off to that
    // character's start.
    EXPECT_EQ(CutUtf8(s, 100), s);
    EXPECT_EQ(CutUtf8(s, 5), "ab\xE4\xBD\xA0");
    // Limits 4 and 3 fall inside the three-byte character after "ab", so only "ab" is kept.
    EXPECT_EQ(CutUtf8(s, 4), "ab");
    EXPECT_EQ(CutUtf8(s, 3), "ab");
    EXPECT_EQ(CutUtf8(s, 0), "");
}

TEST(Text, ParseInt) {
    EXPECT_EQ(ParseInt("65"), 65);
    // Leading blanks and a sign are accepted, but a trailing blank, a bare sign, an empty string
    // or a value too large gives nothing.
    EXPECT_EQ(ParseInt(" -3"), -3);
    EXPECT_EQ(ParseInt("+7"), 7);
    EXPECT_EQ(ParseInt("abc"), std::nullopt);
    EXPECT_EQ(ParseInt("12 "), std::nullopt);
    EXPECT_EQ(ParseInt(""), std::nullopt);
    EXPECT_EQ(ParseInt("-"), std::nullopt);
    EXPECT_EQ(ParseInt("99999999999"), std::nullopt);
    // StrToIntDef returns its default for text that does not parse.
    EXPECT_EQ(StrToIntDef("x", 65), 65);
}
