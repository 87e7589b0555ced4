#pragma once
// The conversions of skin.xml attribute texts into the values controls take. Skins are
// written by hand, so most malformed values quietly count as 0; only colours are strict
// (every colour an element reads is mandatory and a bad one stops the load).

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/gfx/Color32.h"
#include "core/gfx/TRect.h"

namespace velmo {

// A whole number as skins write it: leading blanks, an optional sign, then decimal
// digits or "$" and hexadecimal digits. Anything else (trailing blanks included), or a
// value beyond 32 bits, reads as 0.
std::int32_t SkinInteger(std::string_view text);
// The same, but nullopt for a malformed text.
std::optional<std::int32_t> ParseSkinInteger(std::string_view text);
// The integer kept in a signed 16-bit field (the low 16 bits), as controls store it.
std::int16_t SkinInt(std::string_view text);
// The integer's low 8 bits.
std::uint8_t SkinByte(std::string_view text);
// "0" and the empty text are false, anything else is true.
bool SkinBool(std::string_view text);
// "x,y,w,h", each a SkinInt (leading blanks allowed); all four or a rectangle of zeros.
TSkinRect SkinRectValue(std::string_view text);
// "RRGGBB" or "#RRGGBB", hexadecimal digits in either case, as 0x00BBGGRR. Throws
// SkinError "Not a valid RGB value" for a wrong length (an absent attribute included)
// and "Invalid hex character " + the rightmost offending character otherwise.
TColor SkinColor(std::string_view text);

// Which edges of its window a control follows.
enum Anchor : std::uint8_t {
    akLeft = 1,
    akTop = 2,
    akRight = 4,
    akBottom = 8,
};
using Anchors = std::uint8_t;
constexpr Anchors kDefaultAnchors = akLeft | akTop;

// The anchors of an "align" code (compared without regard to case). The stretch codes
// (LRT, LRB, LTB, RTB, LRTB) count only for stretchable elements; for the others, and
// for any unknown code, the anchors are left and top.
Anchors AnchorsForAlign(std::string_view code, bool stretchable);

}  // namespace velmo
