// The server's text rules on their own: form decoding and search words.

#include <gtest/gtest.h>

#include "core/base/Text.h"
#include "server/FormFields.h"
#include "server/SearchWords.h"

namespace velmo::server {
namespace {

TEST(FormFields, DecodesWhatPlayersSend) {
    const std::string gbTitle = Utf8ToGb18030("月光河");
    std::string escaped;
    for (unsigned char c : gbTitle) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        escaped += hex;
    }
    struct Case {
        std::string body;
        FormFields expected;
    };
    const Case cases[] = {
        {"t=" + escaped + "&s=Mira%20Holt&b=128",
         {{"t", "月光河"}, {"s", "Mira Holt"}, {"b", "128"}}},
        {"q=%E6%9C%88+%E5%85%89", {{"q", "月 光"}}},  // UTF-8 stays UTF-8; "+" is a blank
        {"a=1&a=2&&flag", {{"a", "1"}, {"flag", ""}}},
        {"", {}},
        {"x=%41%62", {{"x", "Ab"}}},
    };
    for (const Case& c : cases) {
        const auto fields = DecodeForm(c.body);
        ASSERT_TRUE(fields.has_value()) << c.body;
        EXPECT_EQ(*fields, c.expected) << c.body;
    }
}

TEST(FormFields, RefusesBrokenEncodings) {
    for (const char* body : {"t=%4", "t=%", "t=%G1", "t=%4G", "t=a%00b", "%ZZ=1",
                             "t=%FF%FF",  // neither UTF-8 nor GB18030
                             "t=%81"}) {  // a GB18030 lead byte with nothing after it
        EXPECT_FALSE(DecodeForm(body).has_value()) << body;
    }
}

TEST(FormFields, QueryIsTheTextAfterTheQuestionMark) {
    EXPECT_EQ(DecodeQuery("/api/search?q=a%20b&offset=3#top"),
              (FormFields{{"q", "a b"}, {"offset", "3"}}));
    EXPECT_EQ(DecodeQuery("/api/search"), FormFields{});
    EXPECT_FALSE(DecodeQuery("/x?q=%E").has_value());
}

TEST(SearchWords, IndexTextKeepsChineseCharactersAndTheirPairs) {
    struct Case {
        std::string text;
        std::string words;
    };
    const Case cases[] = {
        {"月光河", "月 光 河 月光 光河"},
        {"Paper Lanterns", "paper lanterns"},
        {"晚安，城市", "晚 安 晚安 城 市 城市"},  // CJK punctuation separates, as a blank does
        {"Ada Vance & 林小雨", "ada vance 林 小 雨 林小 小雨"},
        {"Café-Noir ÉTÉ Łódź", "cafe noir ete lodz"},  // letter case and accents ignored
        {"ＡＢ１", "ａ ｂ １ ａｂ ｂ１"},              // full-width forms, lower-cased
        {"Любовь", "любовь"},
        {"e\xCC\x81te\xCC\x81", "ete"},  // an accent written apart from its letter
        {std::string(70, 'x') + " y", std::string(64, 'x') + " y"},
        {"moon河", "moon 河"},
        {"\xFF"
         "abc",
         "abc"},
        {"  ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndexText(c.text), c.words) << c.text;
}

TEST(SearchWords, UserTextCannotBecomeQuerySyntax) {
    struct Case {
        const char* query;
        bool everyWord;
        const char* expression;
    };
    const Case cases[] = {
        {"光河 moon", true, "\"光河\" AND \"moon\"*"},
        {"林小雨 moon", false, "(\"林小\" AND \"小雨\") OR \"moon\"*"},
        {"雨", true, "\"雨\""},
        {"\"a\" OR b*", true, "\"a\"* AND \"or\"* AND \"b\"*"},
        {"NEAR( -- ", true, "\"near\"*"},
        {"  ", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchExpression(c.query, c.everyWord), c.expression) << c.query;
}

TEST(SearchWords, PostgresQueriesQuoteEveryLexeme) {
    struct Case {
        const char* query;
        bool everyWord;
        const char* expression;
    };
    const Case cases[] = {
        {"光河 Moon", true, "'光河' & 'moon':*"},
        {"林小雨 moon", false, "('林小' & '小雨') | 'moon':*"},
        {"it's a\\b !|&:*", true, "'it':* & 's':* & 'a':* & 'b':*"},
        {"，。", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TsQueryText(c.query, c.everyWord), c.expression) << c.query;
}

}  // namespace
}  // namespace velmo::server
