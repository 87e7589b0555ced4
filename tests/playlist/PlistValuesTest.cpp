/*
 * Tests the text forms of playlist values. FormatLtime and ParseLtime must round-trip a length
 * exactly, and ParseLtime must accept decimal and exponent texts and reject everything else.
 * ParseUrlFlag must read an integer or a case-insensitive true/false. XmlSafeText must swap each
 * byte that XML cannot carry for a replacement sequence and pass all other text through.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/playlist/PlistValues.h"

using namespace velmo;

namespace {

TEST(PlistValues, LengthsReadBackExactly) {
    // Lengths are fractions of a day, so 1/86400 is one second. The values run from zero through
    // the smallest denormal to the largest double, so formatting must keep full precision.
    const double lengths[] = {0,
                              1.0 / 86400,
                              200.0 / 86400,
                              3723.45 / 86400,
                              0.1,
                              1e-10,
                              123.456,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::max()};
    for (double d : lengths) {
        const std::string text = FormatLtime(d);
        // Exact equality, with no tolerance: the text must carry every bit of the double.
        EXPECT_EQ(ParseLtime(text), d) << text;
    }
    EXPECT_EQ(FormatLtime(0), "0");
    EXPECT_EQ(FormatLtime(0.5), "0.5");
}

TEST(PlistValues, LengthTextsFromOtherWriters) {
    EXPECT_EQ(ParseLtime("1.15740740740741E-5"), 1.15740740740741e-5);
    EXPECT_EQ(ParseLtime(" 0.5 "), 0.5);
    EXPECT_EQ(ParseLtime("+0.25"), 0.25);
    EXPECT_EQ(ParseLtime("-0.25"), -0.25);
    EXPECT_EQ(ParseLtime("3"), 3.0);
    // Rejected: empty or blank text, letters, a comma as the decimal point, trailing text, nan,
    // inf, a value that overflows, doubled signs, a lone sign and hex.
    for (const char* bad :
         {"", " ", "abc", "1,5", "0.5x", "nan", "inf", "1e999", "+-1", "+", "0x1"})
        EXPECT_FALSE(ParseLtime(bad)) << '"' << bad << '"';
}

TEST(PlistValues, NetworkFlagIsAnIntegerOrTrueOrFalse) {
    const struct {
        const char* text;
        std::optional<bool> flag;
    } cases[] = {
        {"0", false},          {"1", true},
        {"-3", true},          {"00", false},
        {" 1", true},          {"true", true},
        {"TRUE", true},        {"True", true},
        {"false", false},      {"FaLsE", false},
        {"", std::nullopt},    {"yes", std::nullopt},
        {"1.0", std::nullopt}, {"truex", std::nullopt},
    };
    // Any non-zero integer is true, including -3, and a leading space is accepted. Fractions and a
    // word with trailing letters give nullopt.
    for (const auto& c : cases)
        EXPECT_EQ(ParseUrlFlag(c.text), c.flag) << '"' << c.text << '"';
}

TEST(PlistValues, XmlSafeTextReplacesOnlyWhatXmlCannotHold) {
    const std::string fine = "a\tb\nc\rd \xE4\xB8\xAD \xF0\x9F\x8E\xB5 &<>\"'";
    EXPECT_EQ(XmlSafeText(fine), fine);
    // Each control byte below 0x20, other than tab, newline and carriage return, becomes one
    // replacement sequence.
    EXPECT_EQ(XmlSafeText("x\x01y\x1Fz"), "x\xEF\xBF\xBDy\xEF\xBF\xBDz");
    EXPECT_EQ(XmlSafeText("bad \xFF\xFE!"), "bad \xEF\xBF\xBD\xEF\xBF\xBD!");
    // A truncated multi-byte sequence is not replaced as a unit: each leftover byte gets its own
    // replacement, so two bytes give two.
    EXPECT_EQ(XmlSafeText("cut \xE4\xB8"), "cut \xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(XmlSafeText("\xEF\xBF\xBF"), "\xEF\xBF\xBD");                          // U+FFFF
    // All three bytes of the sequence are replaced one by one.
    EXPECT_EQ(XmlSafeText("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
}

}  // namespace
