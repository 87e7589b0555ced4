#include "core/lyrics/TextWrap.h"

#include <cstdint>

namespace velmo {

namespace {

// Length in bytes of the UTF-8 character that starts with `lead` (1 for a stray byte, so
// that broken text still moves forward).
std::size_t CharLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::uint32_t CodePoint(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]) & 0x3Fu; };
    const auto lead = static_cast<unsigned char>(s[0]);
    switch (s.size()) {
        case 2:
            return ((lead & 0x1Fu) << 6) | b(1);
        case 3:
            return ((lead & 0x0Fu) << 12) | (b(1) << 6) | b(2);
        case 4:
            return ((lead & 0x07u) << 18) | (b(1) << 12) | (b(2) << 6) | b(3);
        default:
            return lead;
    }
}

// Ideographs, kana, Hangul, CJK punctuation and full-width forms: a line may break before
// or after any of them.
bool BreaksAnywhere(std::uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

struct Char {
    std::size_t begin, end;
    bool space, cjk;
};

std::vector<Char> SplitChars(std::string_view text) {
    std::vector<Char> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = CharLength(static_cast<unsigned char>(text[i]));
        if (i + n > text.size())
            n = text.size() - i;
        const std::uint32_t c = CodePoint(text.substr(i, n));
        chars.push_back({i, i + n, c == ' ' || c == '\t' || c == 0x3000, BreaksAnywhere(c)});
        i += n;
    }
    return chars;
}

// Whether a line may end after chars[i] (and the next begin with chars[i + 1]).
bool BreakAfter(const std::vector<Char>& chars, std::size_t i) {
    if (i + 1 >= chars.size())
        return true;
    return chars[i].space || chars[i + 1].space || chars[i].cjk || chars[i + 1].cjk;
}

// One paragraph (no line feeds), greedily: each line takes as many characters as fit,
// ending at the last break opportunity that fits, or mid-word when none does.
void WrapParagraph(std::string_view text, double width, const TextMeasure& measure,
                   std::vector<std::string>& lines) {
    const std::vector<Char> chars = SplitChars(text);
    std::size_t first = 0;
    while (first < chars.size()) {
        while (first < chars.size() && chars[first].space && first > 0)
            ++first;  // a line never starts with the spaces it broke at
        if (first >= chars.size())
            break;
        const auto piece = [&](std::size_t last) {
            return text.substr(chars[first].begin, chars[last].end - chars[first].begin);
        };
        std::size_t fitEnd = first;  // last character that fits, at least one
        std::size_t breakEnd = chars.size();
        for (std::size_t i = first; i < chars.size(); ++i) {
            if (i > first && measure(piece(i)) > width)
                break;
            fitEnd = i;
            if (BreakAfter(chars, i))
                breakEnd = i;
        }
        std::size_t last =
            fitEnd + 1 == chars.size() || breakEnd == chars.size() ? fitEnd : breakEnd;
        std::size_t trimmed = last;
        while (trimmed > first && chars[trimmed].space)
            --trimmed;
        lines.emplace_back(piece(trimmed));
        first = last + 1;
    }
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, double width, const TextMeasure& measure) {
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    if (text.find('\n') == std::string_view::npos && measure(text) <= width) {
        lines.emplace_back(text);  // the usual lyric line: one measurement
        return lines;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        if (paragraph.empty())
            lines.emplace_back();
        else
            WrapParagraph(paragraph, width, measure, lines);
        start = end + 1;
    }
    return lines;
}

}  // namespace velmo
