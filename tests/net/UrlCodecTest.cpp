#include <gtest/gtest.h>

#include <string>

#include "core/net/Base64.h"
#include "core/net/Fields.h"
#include "core/net/ServerText.h"
#include "core/net/UrlCodec.h"

using namespace velmo;
using namespace std::string_literals;

TEST(SplitUrl, SchemeHostAndPath) {
    struct Case {
        std::string url, host, path;
    } cases[] = {
        {"http://h/mpost/lrcpost.asp", "h", "mpost/lrcpost.asp"},
        {"HTTP://h/p/q.asp", "h", "p/q.asp"},
        {"hTtP://h:8080/x?y=1", "h:8080", "x?y=1"},
        {"h/p", "h", "p"},
        {"http://h/", "h", ""},
        {"http://h", "", "h"},  // no "/" after the scheme: empty host, all of it the path
        {"", "", ""},
        // Only "http://" at the very start is a scheme; https is not one of SplitUrl's.
        {"xhttp://h/p", "xhttp:", "/h/p"},
        {"https://h/p", "https:", "/h/p"},
    };
    for (const Case& c : cases) {
        const UrlParts parts = SplitUrl(c.url);
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.path, c.path) << c.url;
    }
}

TEST(UrlEncode, KeepsOnlyLettersAndDigits) {
    struct Case {
        std::string text, encoded;
    } cases[] = {
        {" ", "%20"},
        {"-", "%2D"},
        {"_", "%5F"},
        {"qor_12345", "qor%5F12345"},
        {"azAZ09", "azAZ09"},
        {"a&b=c", "a%26b%3Dc"},
        {"\xE4\xB8\xAD", "%E4%B8%AD"},  // every byte of a multi-byte character
        {"\x00\xFF"s, "%00%FF"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlEncode(c.text), c.encoded) << c.text;
}

TEST(UrlDecode, EscapesBlanksAndTheAmpersandStop) {
    struct Case {
        std::string text, decoded;
    } cases[] = {
        {"x%41y+z&tail", "xAy z"},
        {"%4", "\x04"},
        {"% 4x", "\x04x"},  // a blank before the digits is skipped
        {"%4z!", "\x04!"},  // the number ends at "z", but both characters are consumed
        {"%e4%B8%ad", "\xE4\xB8\xAD"},
        {"%26rest", "&rest"},  // an escaped ampersand does not end the text
        {"&everything", ""},
        {"a+b+", "a b "},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlDecode(c.text), c.decoded) << c.text;
}

TEST(UrlDecode, UndoesUrlEncodeOfAnyBytes) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(UrlDecode(UrlEncode(all)), all);
}

TEST(GetField, CountsFromOne) {
    struct Case {
        std::string text;
        int index;
        std::string field;
    } cases[] = {
        {"a|b|c", 1, "a"}, {"a|b|c", 2, "b"}, {"a|b|c", 3, "c"}, {"a|b|c", 4, ""},
        {"a|b|c", 0, ""},  {"a|b|c", -1, ""}, {"", 1, ""},       {"a||c", 2, ""},
        {"abc", 1, "abc"}, {"abc", 2, ""},    {"a|", 2, ""},     {"|b", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetField(c.text, c.index, '|'), c.field) << c.text << " #" << c.index;
}

TEST(EscapeUnsafeUrlBytes, OnlyTouchesWhatARequestLineCannotCarry) {
    EXPECT_EQ(EscapeUnsafeUrlBytes("http://h/a%20b?x=1&y=%41#f"), "http://h/a%20b?x=1&y=%41#f");
    EXPECT_EQ(EscapeUnsafeUrlBytes("http://h/a b"), "http://h/a%20b");
    EXPECT_EQ(EscapeUnsafeUrlBytes("/p?id=\xE4\xB8\xAD\r\n"), "/p?id=%E4%B8%AD%0D%0A");
}

TEST(ServerFormValue, SendsGb18030) {
    // 中 is D6 D0 in GB18030; the server reads the escapes as its own encoding.
    EXPECT_EQ(ServerFormValue("\xE4\xB8\xAD a"), "%D6%D0%20a");
    EXPECT_EQ(ServerFormValue("qor_12345"), "qor%5F12345");
}

TEST(Base64, StandardVectorsBothWays) {
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "+/8="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64, DecodesLinksAsTheyArrive) {
    struct Case {
        std::string text, bytes;
    } cases[] = {
        {"Zm9v\r\nYmFy", "foobar"},  // line breaks skipped
        {"Zm9vYg", "foob"},          // padding missing
        {"Zm9vYg==Zm9v", "foob"},    // nothing after the padding counts
        {"Z", ""},                   // six bits make no byte
        {"Zm9v!Yg", "foob"},         // a stray character is skipped
        {"=Zm9v", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;

    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}
