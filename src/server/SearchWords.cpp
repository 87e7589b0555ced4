#include "server/SearchWords.h"

#include <locale.h>
#include <wctype.h>

#include <cctype>
#include <cstdint>

#include "core/base/Text.h"

namespace velmo::server {

namespace {

constexpr std::uint32_t kFirstOwnWordCharacter = 0x2E80;

// Latin letters with accents, lower case, as the plain letter ('.' keeps the letter):
// U+00E0 to U+00FF, then Latin Extended-A, U+0100 to U+017F.
constexpr std::string_view kLatin1Plain = "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
constexpr std::string_view kExtendedAPlain =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii..jjkk.llllllllllnnnnnn...oooooo..rrrrrrss"
    "sssssstttttt"
    "uuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(kLatin1Plain.size() == 0x20 && kExtendedAPlain.size() == 0x80);

// The C library's Unicode character classes and case mapping; glibc always has C.UTF-8.
// Without it only ASCII letters are folded and every other character makes words.
locale_t UnicodeLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

bool IsCombiningMark(std::uint32_t cp) {
    return cp >= 0x0300 && cp <= 0x036F;
}

bool IsWordCharacter(std::uint32_t cp) {
    const locale_t locale = UnicodeLocale();
    return locale == locale_t{} || iswalnum_l(static_cast<wint_t>(cp), locale);
}

std::uint32_t Folded(std::uint32_t cp) {
    if (const locale_t locale = UnicodeLocale(); locale != locale_t{})
        cp = static_cast<std::uint32_t>(towlower_l(static_cast<wint_t>(cp), locale));
    char plain = '.';
    if (cp >= 0xE0 && cp <= 0xFF)
        plain = kLatin1Plain[cp - 0xE0];
    else if (cp >= 0x100 && cp <= 0x17F)
        plain = kExtendedAPlain[cp - 0x100];
    return plain == '.' ? cp : static_cast<std::uint32_t>(plain);
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct Word {
    std::string text;
    bool cjk = false;  // a run of CJK characters, one UTF-8 string per character below
    std::vector<std::string> characters;
};

// Splits text into words and CJK runs, in order, folded as the index keeps them.
std::vector<Word> WordsOf(std::string_view text) {
    std::vector<Word> words;
    Word current;
    auto finish = [&] {
        if (!current.text.empty()) {
            if (!current.cjk && current.text.size() > kLongestWord)
                current.text = CutUtf8(current.text, kLongestWord);
            words.push_back(std::move(current));
        }
        current = Word{};
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = c;
        std::size_t length = 1;
        if (c >= 0x80) {
            length = DecodeUtf8(text, i, cp);
            if (length == 0) {
                finish();  // not UTF-8: dropped, and it does not join its neighbours
                ++i;
                continue;
            }
        }
        i += length;
        if (IsCombiningMark(cp))
            continue;  // an accent written apart from its letter goes the way of the accent
        if (!IsWordCharacter(cp) || (cp < 0x80 && !std::isalnum(static_cast<int>(cp)))) {
            finish();
            continue;
        }
        const bool cjk = cp >= kFirstOwnWordCharacter;
        if (cjk != current.cjk)
            finish();
        current.cjk = cjk;
        std::string folded;
        AppendUtf8(folded, cp < 0x80
                               ? static_cast<std::uint32_t>(std::tolower(static_cast<int>(cp)))
                               : Folded(cp));
        current.text += folded;
        if (cjk)
            current.characters.push_back(std::move(folded));
    }
    finish();
    return words;
}

std::vector<std::string> PairsOf(const Word& run) {
    std::vector<std::string> pairs;
    for (std::size_t k = 0; k + 1 < run.characters.size(); ++k)
        pairs.push_back(run.characters[k] + run.characters[k + 1]);
    return pairs;
}

// The terms one word of a query must all match.
std::vector<SearchTerm> TermsOf(const Word& word) {
    if (!word.cjk)
        return {{word.text, true}};
    if (word.characters.size() == 1)
        return {{word.text, false}};
    std::vector<SearchTerm> terms;
    for (std::string& pair : PairsOf(word))
        terms.push_back({std::move(pair), false});
    return terms;
}

std::vector<std::string> SplitBlanks(std::string_view text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= ' ') {
            if (!part.empty())
                parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(std::move(part));
    return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

// A query in one store's syntax: each term written by `quote`, the terms of a word joined
// by `and`, the words by `and` or `or`; a word of several terms is bracketed under `or`.
template <typename Quote>
std::string QueryText(std::string_view query, bool everyWord, std::string_view andWord,
                      std::string_view orWord, Quote quote) {
    std::vector<std::string> groups;
    for (const SearchGroup& group : SearchGroups(query)) {
        std::vector<std::string> terms;
        for (const SearchTerm& term : group)
            terms.push_back(quote(term));
        const bool bracket = !everyWord && terms.size() > 1;
        groups.push_back((bracket ? "(" : "") + Join(terms, andWord) + (bracket ? ")" : ""));
    }
    return Join(groups, everyWord ? andWord : orWord);
}

// Doubles every `quote` character, so the text cannot end its quotes.
std::string Doubled(std::string_view text, char quote) {
    std::string out;
    for (char c : text) {
        if (c == quote)
            out += c;
        out += c;
    }
    return out;
}

}  // namespace

std::string IndexText(std::string_view text) {
    std::vector<std::string> tokens;
    for (const Word& word : WordsOf(text.substr(0, kLongestIndexText))) {
        if (!word.cjk) {
            tokens.push_back(word.text);
            continue;
        }
        tokens.insert(tokens.end(), word.characters.begin(), word.characters.end());
        const std::vector<std::string> pairs = PairsOf(word);
        tokens.insert(tokens.end(), pairs.begin(), pairs.end());
    }
    return Join(tokens, " ");
}

std::string IndexTextOf(std::initializer_list<std::string_view> texts) {
    std::string words;
    for (std::string_view text : texts) {
        const std::string part = IndexText(text);
        if (part.empty())
            continue;
        if (!words.empty())
            words += ' ';
        words += part;
    }
    return words;
}

std::vector<SearchGroup> SearchGroups(std::string_view query) {
    std::vector<SearchGroup> groups;
    std::size_t count = 0;
    for (const std::string& part : SplitBlanks(query)) {
        SearchGroup group;
        for (const Word& word : WordsOf(part)) {
            for (SearchTerm& term : TermsOf(word)) {
                if (count++ < kMostSearchTerms)
                    group.push_back(std::move(term));
            }
        }
        if (!group.empty())
            groups.push_back(std::move(group));
    }
    return groups;
}

std::string MatchExpression(std::string_view query, bool everyWord) {
    return QueryText(query, everyWord, " AND ", " OR ", [](const SearchTerm& term) {
        return "\"" + Doubled(term.word, '"') + "\"" + (term.prefix ? "*" : "");
    });
}

std::string TsQueryText(std::string_view query, bool everyWord) {
    // Inside quotes a backslash escapes the next character, so it is doubled too.
    return QueryText(query, everyWord, " & ", " | ", [](const SearchTerm& term) {
        std::string escaped;
        for (char c : term.word) {
            if (c == '\'' || c == '\\')
                escaped += c == '\'' ? '\'' : '\\';
            escaped += c;
        }
        return "'" + escaped + "'" + (term.prefix ? ":*" : "");
    });
}

}  // namespace velmo::server
