// Attribute conversions of skin.xml and the anchors of the align codes.

#include <gtest/gtest.h>

#include "core/skin/SkinError.h"
#include "core/skin/SkinValues.h"

using namespace velmo;

// Values wrap to 16 bits: "70000" becomes 70000 − 65536 = 4464, "32768" becomes −32768 and "$FFFF"
// becomes −1. Text that is not wholly a signed decimal or $-hex number gives 0, and so does text
// with a trailing space or "0x". "2147483648" also gives 0, since it lies outside 32 bits.
TEST(SkinValues, IntegersAreDecimalOrDollarHexKeptIn16Bits) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12},        {"  -7", -7},  {"+3", 3},         {"$1F", 31},
        {"$ff", 255},      {"-$10", -16}, {"", 0},           {"12 ", 0},
        {"1.5", 0},        {"0x10", 0},   {"abc", 0},        {"70000", 4464},
        {"32768", -32768}, {"$FFFF", -1}, {"2147483648", 0}, {"-2147483648", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinInt(c.text), c.value) << '"' << c.text << '"';
    // SkinInteger keeps all 32 bits, so the minimum survives here where SkinInt gave 0.
    EXPECT_EQ(SkinInteger("-2147483648"), INT32_MIN);
    EXPECT_EQ(SkinInteger("$FFFFFFFF"), -1);
}

TEST(SkinValues, BytesKeepTheLow8BitsAndBoolsAreZeroOrNot) {
    EXPECT_EQ(SkinByte("250"), 250);
    // 300 − 256 = 44, and −1 wraps to 255.
    EXPECT_EQ(SkinByte("300"), 44);
    EXPECT_EQ(SkinByte("-1"), 255);
    EXPECT_EQ(SkinByte("x"), 0);
    EXPECT_FALSE(SkinBool(""));
    EXPECT_FALSE(SkinBool("0"));
    EXPECT_TRUE(SkinBool("1"));
    EXPECT_TRUE(SkinBool("false"));  // any other non-empty text
    EXPECT_TRUE(SkinBool("00"));
}

// Spaces are accepted after a comma but not before one. A wrong count of fields or any bad field
// yields the empty rectangle.
TEST(SkinValues, RectanglesAreAllFourNumbersOrNothing) {
    EXPECT_EQ(SkinRectValue("1,2,3,4"), (TSkinRect{1, 2, 3, 4}));
    EXPECT_EQ(SkinRectValue("1, 2, 3, 4"), (TSkinRect{1, 2, 3, 4}));
    EXPECT_EQ(SkinRectValue("$10,-2,0,70000"), (TSkinRect{16, -2, 0, 4464}));
    for (const char* bad : {"1,2,3", "1,2,3,4,5", "", "1,2,x,4", "1 ,2,3,4", "1,2,,4"})
        EXPECT_EQ(SkinRectValue(bad), TSkinRect{}) << bad;
}

TEST(SkinValues, ColoursAreRgbHexTurnedIntoBgr) {
    // The bytes are read as R, G, B and red lands in the low byte, so ff, 80, 00 become
    // 0x000080FF.
    EXPECT_EQ(SkinColor("#ff8000"), 0x000080FFu);
    EXPECT_EQ(SkinColor("FF8000"), 0x000080FFu);
    EXPECT_EQ(SkinColor("123456"), 0x00563412u);
    // Returns the SkinError text, or "no error" when SkinColor accepts the input.
    auto message = [](const char* text) {
        try {
            SkinColor(text);
        } catch (const SkinError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message("#fff"), "Not a valid RGB value");
    EXPECT_EQ(message(""), "Not a valid RGB value");
    EXPECT_EQ(message("##ff8000"), "Not a valid RGB value");
    EXPECT_EQ(message("ff80001"), "Not a valid RGB value");
    EXPECT_EQ(message("#12345g"), "Invalid hex character g");
    // The rightmost offending character is the one named.
    EXPECT_EQ(message("x2y4z6"), "Invalid hex character z");
    // The offending character named here is the space itself.
    EXPECT_EQ(message("12 456"), "Invalid hex character  ");
}

// Stretch codes such as LRT count only when stretchable; otherwise they fall back to left and top.
// The centred codes drop the anchor of the centred axis, and empty or unknown codes give left and
// top.
TEST(SkinValues, AlignCodesGiveAnchorsAndStretchCodesOnlyWhereAllowed) {
    struct Case {
        const char* code;
        bool stretchable;
        Anchors anchors;
    } cases[] = {
        {"RT", false, akRight | akTop},
        {"lb", false, akLeft | akBottom},
        {"Rb", true, akRight | akBottom},
        {"LRCT", false, akTop},
        {"LRCB", false, akBottom},
        {"TBCL", false, akLeft},
        {"TBCR", false, akRight},
        {"C", false, 0},
        {"LRT", true, akLeft | akRight | akTop},
        {"LRB", true, akLeft | akRight | akBottom},
        {"ltb", true, akLeft | akTop | akBottom},
        {"RTB", true, akRight | akTop | akBottom},
        {"LRTB", true, akLeft | akRight | akTop | akBottom},
        {"LRT", false, akLeft | akTop},
        {"LRTB", false, akLeft | akTop},
        {"", true, akLeft | akTop},
        {"XY", true, akLeft | akTop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnchorsForAlign(c.code, c.stretchable), c.anchors)
            << c.code << " stretchable " << c.stretchable;
}
