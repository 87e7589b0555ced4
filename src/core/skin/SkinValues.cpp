/*
 * Converts skin attribute texts to numbers, rectangles, colours and anchors. ParseSkinInteger
 * handles the sign and the "$" prefix. ParseMagnitude reads the digits with a range check, and the
 * two's-complement result is then narrowed by SkinInt, SkinByte and SkinRectValue. SkinColor
 * throws SkinError, while the integer readers fall back to 0 and the align lookup falls back to
 * kDefaultAnchors.
 */
#include "core/skin/SkinValues.h"

#include <array>
#include <optional>
#include <string>

#include "core/base/Text.h"
#include "core/skin/SkinError.h"

namespace velmo {

namespace {

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// Digits after the sign: decimal up to the signed 32-bit range, hexadecimal up to 32
// bits (so "$FFFFFFFF" is -1, as a hexadecimal literal of that width always was).
std::optional<std::int64_t> ParseMagnitude(std::string_view digits, bool hex) {
    // This catches texts such as "-" or "$" that have no digits after the prefix.
    if (digits.empty())
        return std::nullopt;
    std::int64_t value = 0;
    // The decimal limit of 2^31 allows "-2147483648"; ParseSkinInteger then rejects the positive
    // value 2147483648.
    const std::int64_t limit = hex ? 0xFFFFFFFFll : 0x80000000ll;
    for (char c : digits) {
        const std::optional<int> d = HexDigit(c);
        if (!d || (!hex && *d > 9))
            return std::nullopt;
        value = value * (hex ? 16 : 10) + *d;
        // The value is checked after every digit, so it never grows past 16 × 0xFFFFFFFF, well
        // inside 64 bits.
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::int32_t> ParseSkinInteger(std::string_view text) {
    std::size_t i = 0;
    // Only spaces are skipped, not tabs.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const bool hex = i < text.size() && text[i] == '$';
    if (hex)
        ++i;
    const std::optional<std::int64_t> magnitude = ParseMagnitude(text.substr(i), hex);
    if (!magnitude || (!hex && !negative && *magnitude > 0x7FFFFFFFll))
        return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(*magnitude);
    // The negation is done in unsigned arithmetic and wraps. For example, "-$1" gives 0xFFFFFFFF,
    // which reads as -1, the same as "$FFFFFFFF".
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::int32_t SkinInteger(std::string_view text) {
    return ParseSkinInteger(text).value_or(0);
}

std::int16_t SkinInt(std::string_view text) {
    // For example, "65535" gives -1, and "70000" keeps its low 16 bits, 4464.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(SkinInteger(text) & 0xFFFF));
}

std::uint8_t SkinByte(std::string_view text) {
    // For example, "-1" gives 255.
    return static_cast<std::uint8_t>(SkinInteger(text) & 0xFF);
}

bool SkinBool(std::string_view text) {
    // Any non-empty text other than "0" counts as true, so "false" and "00" are true.
    return !text.empty() && text != "0";
}

TSkinRect SkinRectValue(std::string_view text) {
    // Fields may have leading spaces but not trailing ones. "1, 2 ,3,4" fails on " 2 " and gives a
    // rectangle of zeros.
    const std::vector<std::string> parts = Split(text, ',');
    if (parts.size() != 4)
        return {};
    std::array<int, 4> v{};
    for (std::size_t i = 0; i < 4; ++i) {
        // One field that is not a number spoils the whole rectangle.
        const std::optional<std::int32_t> n = ParseSkinInteger(parts[i]);
        if (!n)
            return {};
        v[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(*n & 0xFFFF));
    }
    return {v[0], v[1], v[2], v[3]};
}

TColor SkinColor(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '#')
        digits.remove_prefix(1);
    if (digits.size() != 6)
        throw SkinError("Not a valid RGB value");
    // The scan runs from right to left so that the rightmost bad character is reported. For
    // example, "GG00ZZ" reports 'Z'.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (!HexDigit(digits[i]))
            throw SkinError(std::string("Invalid hex character ") + digits[i]);
    }
    auto byteAt = [&](std::size_t i) {
        return static_cast<TColor>(*HexDigit(digits[i]) * 16 + *HexDigit(digits[i + 1]));
    };
    // The first pair becomes the low byte. For example, "FF8000" gives 0x000080FF.
    return byteAt(0) | (byteAt(2) << 8) | (byteAt(4) << 16);
}

Anchors AnchorsForAlign(std::string_view code, bool stretchable) {
    struct Entry {
        const char* code;
        Anchors anchors;
        bool stretch;
    };
    static constexpr Entry kCodes[] = {
        {"RT", akRight | akTop, false},
        {"LB", akLeft | akBottom, false},
        {"RB", akRight | akBottom, false},
        {"LRCT", akTop, false},
        {"LRCB", akBottom, false},
        {"TBCL", akLeft, false},
        {"TBCR", akRight, false},
        {"C", 0, false},
        {"LRT", akLeft | akRight | akTop, true},
        {"LRB", akLeft | akRight | akBottom, true},
        {"LTB", akLeft | akTop | akBottom, true},
        {"RTB", akRight | akTop | akBottom, true},
        {"LRTB", akLeft | akRight | akTop | akBottom, true},
    };
    const std::string upper = UpperAscii(code);
    for (const Entry& e : kCodes) {
        // A stretch code on an element that is not stretchable matches nothing and falls through
        // to kDefaultAnchors.
        if (upper == e.code && (!e.stretch || stretchable))
            return e.anchors;
    }
    return kDefaultAnchors;
}

}  // namespace velmo
