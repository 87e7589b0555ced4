/*
 * Decides how the bytes of an 8-bit tag field are read and turns them into UTF-8.
 * DecodeLegacyTagText keeps ASCII or valid UTF-8 as it is. Otherwise it asks IsPlausibleGb18030 (a
 * structure check, then a scan of the converted text for U+FFFD and private-use code points) and
 * LooksLikeLatin1 (a test on runs of high bytes). When neither settles it, latin1ToUtf8 reads the
 * bytes with the Windows-1252 table for 0x80..0x9F. DecodeLegacyTagTextInto wraps all this for
 * callers that must not see an exception.
 */
#include "core/audio/TagText.h"

#include <algorithm>
#include <cstdint>

#include "core/base/Text.h"

namespace velmo {

namespace {

bool isHigh(unsigned char c) {
    return c >= 0x80;
}

bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// À..ÿ without × and ÷.
bool isLatin1Letter(unsigned char c) {
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

bool isAscii(std::string_view s) {
    return std::none_of(s.begin(), s.end(),
                        [](char c) { return isHigh(static_cast<unsigned char>(c)); });
}

// Windows-1252 in 0x80..0x9F (where Latin-1 has control codes); 0 where it has nothing.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Encodes one code point. Three bytes is the widest form it writes, which covers every value
// latin1ToUtf8 passes (at most U+FFFD). Example: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string latin1ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        char32_t code = c;
        // Only 0x80..0x9F go through the table, and an entry of 0 becomes U+FFFD, so no byte is
        // dropped; 0xA0..0xFF equal their code point, so 0xE9 stays U+00E9.
        if (c >= 0x80 && c < 0xA0)
            code = kWindows1252High[c - 0x80] ? kWindows1252High[c - 0x80] : 0xFFFD;
        appendUtf8(out, code);
    }
    return out;
}

// Structure of GB18030: ASCII, two bytes (81-FE, 40-7E|80-FE), or four bytes
// (81-FE, 30-39, 81-FE, 30-39).
bool isWellFormedGb18030(std::string_view s) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = at(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // 0x80 and 0xFF never start a multi-byte character, and a lead byte at the end has no
        // partner.
        if (c == 0x80 || c == 0xFF || i + 1 >= s.size())
            return false;
        const unsigned char d = at(i + 1);
        if ((d >= 0x40 && d <= 0x7E) || (d >= 0x80 && d <= 0xFE)) {
            i += 2;
            continue;
        }
        // The second byte is not a two-byte trail, so only the four-byte form is left. It needs a
        // digit as second byte and bytes i+1..i+3 inside the string, e.g. 81 30 81 30.
        if (d < 0x30 || d > 0x39 || i + 3 >= s.size())
            return false;
        if (at(i + 2) < 0x81 || at(i + 2) > 0xFE || at(i + 3) < 0x30 || at(i + 3) > 0x39)
            return false;
        i += 4;
    }
    return true;
}

// U+FFFD (a byte the converter could not map) or the private use area E000..F8FF.
bool hasUnrealCharacters(std::string_view utf8) {
    for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
        const auto a = static_cast<unsigned char>(utf8[i]);
        const auto b = static_cast<unsigned char>(utf8[i + 1]);
        const auto c = static_cast<unsigned char>(utf8[i + 2]);
        if (a == 0xEF && b == 0xBF && c == 0xBD)
            return true;
        // A lead byte 0xEE starts E000..EFFF; 0xEF followed by 0x80..0xA3 starts F000..F8FF.
        if (a == 0xEE || (a == 0xEF && b >= 0x80 && b <= 0xA3))
            return true;
    }
    return false;
}

}  // namespace

bool LooksLikeLatin1(std::string_view bytes) {
    const std::size_t n = bytes.size();
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < n;) {
        if (!isHigh(at(i))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && isHigh(at(end)))
            ++end;
        const std::size_t run = end - i;
        // Western words have their accented letters one at a time ("Björk") or two side
        // by side inside a word ("Größe"); Chinese text is runs of byte pairs, and a
        // pair standing alone between blanks is a character, not a word.
        if (run > 2)
            return false;
        if (run == 2) {
            if (!isLatin1Letter(at(i)) || !isLatin1Letter(at(i + 1)))
                return false;
            // "Größe" in Latin-1 passes, because 'r' stands before its pair; the same two bytes
            // between spaces are taken as a Chinese character.
            const bool letterBefore = i > 0 && isAsciiLetter(at(i - 1));
            const bool letterAfter = end < n && isAsciiLetter(at(end));
            if (!letterBefore && !letterAfter)
                return false;
        }
        i = end;
    }
    return true;
}

bool IsPlausibleGb18030(std::string_view bytes) {
    return isWellFormedGb18030(bytes) && !hasUnrealCharacters(Gb18030ToUtf8(bytes));
}

std::string DecodeLegacyTagText(std::string_view bytes) {
    // Anything after the first NUL is dropped, e.g. "Abc\0xyz" becomes "Abc". With no NUL, find
    // gives npos and the whole view is kept.
    bytes = bytes.substr(0, bytes.find('\0'));
    const std::string text = Trim(bytes);
    // UTF-8 is tried before GB18030, so bytes that are valid as both are kept as UTF-8.
    if (isAscii(text) || IsValidUtf8(text))
        return text;
    if (IsPlausibleGb18030(text) && !LooksLikeLatin1(text))
        return Gb18030ToUtf8(text);
    return latin1ToUtf8(text);
}

bool DecodeLegacyTagTextInto(std::string_view bytes, std::string& utf8) noexcept {
    try {
        // utf8 is assigned only after decoding has returned, so on an exception it keeps its old
        // value.
        utf8 = DecodeLegacyTagText(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace velmo
