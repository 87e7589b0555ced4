/*
 * Checks how TLyricHandle::Parse turns LRC text into timed lines and header fields. Most cases are
 * rows of one table run as a parameterized test. Each row gives the input text, the expected lines
 * in stored order and the expected header. LinesOf flattens the parsed items into Line values, so
 * a whole list compares with one EXPECT_EQ. Separate tests cover every header key, Sort's order,
 * LF-only input, a second Parse on the same handle and the largest time that two-digit fields
 * allow.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "core/lyrics/LyricHandle.h"

using namespace velmo;

namespace {

// Comparable copy of one parsed item: the time in milliseconds, the line's text and the time tag
// as the parser normalised it. The defaulted == lets vectors of lines compare directly.
struct Line {
    std::int32_t time;
    std::string text;
    std::string timeText;
    bool operator==(const Line&) const = default;
};

// gtest finds this through argument lookup, so a failing comparison prints each line as a readable
// tuple.
void PrintTo(const Line& l, std::ostream* os) {
    *os << "(" << l.time << ", \"" << l.text << "\", " << l.timeText << ")";
}

// One table row; rows written with {} for info expect every header field at its default.
struct Case {
    const char* name;
    std::string text;  // lines joined with CR LF
    std::vector<Line> lines;
    TLRCInfo info;
};

// Keeps the handle's own order, so the table also checks that Parse stores lines in file order
// before any Sort.
std::vector<Line> LinesOf(const TLyricHandle& lrc) {
    std::vector<Line> out;
    for (const TLyricItem& item : lrc.Items())
        out.push_back({item.Time, item.Text, item.TimeText});
    return out;
}

// Only title, artist and offset are set; the other header fields stay at their defaults, which the
// table test still compares.
TLRCInfo Header(std::string ti, std::string ar, std::int32_t offset = 0) {
    TLRCInfo info;
    info.Ti = std::move(ti);
    info.Ar = std::move(ar);
    info.Offset = offset;
    return info;
}

// A function-local static, so the rows are built once and outlive the registration that reads them
// through ValuesIn. Expected times follow hours*3600000 + minutes*60000 + seconds*1000 +
// hundredths*10. For example, "[1:2.3]" gives 60000 + 2000 + 30 = 62030. A field longer than two
// digits keeps its last two, so "123" counts as 23 minutes and the fraction "500" counts as 00.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"header tags and lines",
         "[ti:Song]\r\n[ar:Artist]\r\n[00:01.00]Line one\r\n[00:05.00]Line two",
         {{1000, "Line one", "00:01.00"}, {5000, "Line two", "00:05.00"}},
         Header("Song", "Artist")},
        {"back-to-back tags share a text",
         "[00:01.00][00:10.00]Chorus\r\n[00:05.00]Verse",
         {{1000, "Chorus", "00:01.00"}, {10000, "Chorus", "00:10.00"}, {5000, "Verse", "00:05.00"}},
         {}},
        {"a blank between tags ends the first line",
         "[00:01.00] [00:10.00]Chorus",
         {{1000, "", "00:01.00"}, {10000, "Chorus", "00:10.00"}},
         {}},
        {"short fields", "[1:2.3]a", {{62030, "a", "1:2.3"}}, {}},
        {"seconds only and seconds with hundredths",
         "[12]b\r\n[12.34]c",
         {{12000, "b", "12"}, {12340, "c", "12.34"}},
         {}},
        {"hours",
         "[01:02:03]d\r\n[01:02:03.45]e",
         {{3723000, "d", "01:02:03"}, {3723450, "e", "01:02:03.45"}},
         {}},
        {"negative time", "[-00:01.00]f", {{-1000, "f", "-00:01.00"}}, {}},
        {"negative zero has no sign", "[-00:00.00]f", {{0, "f", "00:00.00"}}, {}},
        {"fields keep their last two digits", "[123:45.678]g", {{1425780, "g", "23:45.78"}}, {}},
        {"a three-digit fraction counts hundredths", "[00:01.500]x", {{1000, "x", "00:01.00"}}, {}},
        {"blanks between tokens", "[00 : 02 . 00 ]y", {{2000, "y", "00:02.00"}}, {}},
        {"blank right after the bracket", "[ 00:03.00]z", {}, {}},
        {"offset",
         "[offset:abc]\r\n[offset:+500]\r\n[offset:x]\r\n[offset:--5]",
         {},
         Header("", "", 500)},
        {"header key in capitals, value trimmed", "[TI: My Title ]", {}, Header("My Title", "")},
        {"a later header wins", "[ti:one]\r\n[ti:two]", {}, Header("two", "")},
        {"header value ends at CR", "[ar:Name\r\nmore]", {}, Header("", "Name")},
        {"a header without its own bracket ends at the next one's",
         "[ti:a\r\n[ar:b]",
         {},
         Header("a", "b")},
        {"longer key is no header", "[title:x]", {}, {}},
        {"two tags on one line",
         "[00:01.00]Hello [00:02.00]World",
         {{1000, "Hello", "00:01.00"}, {2000, "World", "00:02.00"}},
         {}},
        {"a dot after the fraction", "[00:01.00.5]x", {}, {}},
        {"a colon after the fraction", "[00:01.00:5]x", {}, {}},
        {"empty line, then a header, then a line",
         "[00:01.00]\r\n[ar:x][00:02.00]y",
         {{1000, "", "00:01.00"}, {2000, "y", "00:02.00"}},
         Header("", "x")},
        {"a tag too close to the end is ignored",
         "[00:01.00]a\r\n[1:2]",
         {{1000, "a", "00:01.00"}},
         {}},
        {"the last line runs to the end",
         "[00:01.00]a\r\n[00:02]b",
         {{1000, "a", "00:01.00"}, {2000, "b", "00:02"}},
         {}},
        {"a malformed tag between good lines is dropped",
         "[00:01.00]a\r\n[00:01.xx]junk\r\n[00:03.00]c",
         {{1000, "a", "00:01.00"}, {3000, "c", "00:03.00"}},
         {}},
        {"an abandoned tag on a line is part of its text",
         "[00:01.00]a [x] b\r\n[00:02.00]c",
         {{1000, "a [x] b", "00:01.00"}, {2000, "c", "00:02.00"}},
         {}},
        {"three bytes", "[1]", {}, {}},
        {"three bytes after trimming", " \r\n[1]\r\n ", {}, {}},
        {"no bracket at all", "just some words\r\nand more", {}, {}},
        {"text before the first tag is no line",
         "intro\r\n[00:04.00]x",
         {{4000, "x", "00:04.00"}},
         {}},
        {"UTF-8 text passes through",
         "[ti:\xE6\xAD\x8C]\r\n[00:01.00]\xE4\xBD\xA0\xE5\xA5\xBD",
         {{1000, "\xE4\xBD\xA0\xE5\xA5\xBD", "00:01.00"}},
         Header("\xE6\xAD\x8C", "")},
    };
    return cases;
}

class LrcTable : public testing::TestWithParam<Case> {};

// Al, By and La are compared too, although no row sets them, so a stray value in those fields
// fails every row.
TEST_P(LrcTable, ParsesAsTheScannerRulesSay) {
    const Case& c = GetParam();
    TLyricHandle lrc;
    lrc.Parse(c.text);
    EXPECT_EQ(LinesOf(lrc), c.lines);
    EXPECT_EQ(lrc.Info.Ti, c.info.Ti);
    EXPECT_EQ(lrc.Info.Ar, c.info.Ar);
    EXPECT_EQ(lrc.Info.Al, c.info.Al);
    EXPECT_EQ(lrc.Info.By, c.info.By);
    EXPECT_EQ(lrc.Info.La, c.info.La);
    EXPECT_EQ(lrc.Info.Offset, c.info.Offset);
}

// gtest test names may hold only letters, digits and underscores, so every other byte of a row
// name becomes '_'. For example, "back-to-back tags share a text" becomes
// "back_to_back_tags_share_a_text". Row names must stay distinct after this mapping.
INSTANTIATE_TEST_SUITE_P(Rows, LrcTable, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(LrcParser, EveryHeaderKeyHasItsField) {
    TLyricHandle lrc;
    // Covers each of the five text keys, plus the offset key written in capitals with a negative
    // value.
    lrc.Parse("[ti:T]\r\n[by:B]\r\n[la:L]\r\n[ar:A]\r\n[al:Al]\r\n[OFFSET:-250]\r\n");
    EXPECT_EQ(lrc.Info.Ti, "T");
    EXPECT_EQ(lrc.Info.By, "B");
    EXPECT_EQ(lrc.Info.La, "L");
    EXPECT_EQ(lrc.Info.Ar, "A");
    EXPECT_EQ(lrc.Info.Al, "Al");
    EXPECT_EQ(lrc.Info.Offset, -250);
}

// Parse stores Chorus 1000, Chorus 10000, Verse 5000, Verse two 5000, Before -2000. After Sort the
// two 5000 lines keep that relative order, so Sort must be stable.
TEST(LrcParser, SortIsByTimeAndKeepsFileOrderForEqualTimes) {
    TLyricHandle lrc;
    lrc.Parse(
        "[00:01.00][00:10.00]Chorus\r\n[00:05.00]Verse\r\n[00:05.00]Verse two\r\n"
        "[-00:02.00]Before");
    lrc.Sort();
    EXPECT_EQ(LinesOf(lrc), (std::vector<Line>{{-2000, "Before", "-00:02.00"},
                                               {1000, "Chorus", "00:01.00"},
                                               {5000, "Verse", "00:05.00"},
                                               {5000, "Verse two", "00:05.00"},
                                               {10000, "Chorus", "00:10.00"}}));
}

TEST(LrcParser, LineFeedOnlyTextStillSplitsAtTags) {
    // Lines end at CR; with LF alone a line's text runs to the next tag and is trimmed.
    TLyricHandle lrc;
    lrc.Parse("[00:01.00]one\n[00:02.00]two\n");
    EXPECT_EQ(LinesOf(lrc),
              (std::vector<Line>{{1000, "one", "00:01.00"}, {2000, "two", "00:02.00"}}));
}

TEST(LrcParser, ParseStartsAfresh) {
    TLyricHandle lrc;
    lrc.Parse("[ti:Old]\r\n[offset:100]\r\n[00:01.00]old");
    // The second Parse must drop the first call's items, title and offset rather than add to them.
    lrc.Parse("[00:09.00]new");
    EXPECT_EQ(LinesOf(lrc), (std::vector<Line>{{9000, "new", "00:09.00"}}));
    EXPECT_EQ(lrc.Info.Ti, "");
    EXPECT_EQ(lrc.Info.Offset, 0);
}

TEST(LrcParser, LargestTwoDigitTimeFits) {
    TLyricHandle lrc;
    // 99 h + 99 min + 99 s + 99 hundredths = 356400000 + 5940000 + 99000 + 990 = 362439990 ms,
    // still below the 32-bit signed limit of Time.
    lrc.Parse("[99:99:99.99]end");
    ASSERT_EQ(lrc.Count(), 1);
    EXPECT_EQ(lrc.Items()[0].Time, 362439990);
}

}  // namespace
