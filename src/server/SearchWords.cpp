#include "server/SearchWords.h"

#include <cstdint>
#include <vector>

#include "core/base/Text.h"

namespace velmo::server {

namespace {

constexpr std::uint32_t kFirstOwnWordCharacter = 0x2E80;

bool IsAsciiWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct Word {
    std::string text;
    bool cjk = false;  // a run of CJK characters, one UTF-8 string per character below
    std::vector<std::string> characters;
};

// Splits text into Latin words and CJK runs, in order.
std::vector<Word> WordsOf(std::string_view text) {
    std::vector<Word> words;
    Word current;
    auto finish = [&] {
        if (!current.text.empty())
            words.push_back(std::move(current));
        current = Word{};
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (IsAsciiWordByte(c)) {
                if (current.cjk)
                    finish();
                current.text += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            } else {
                finish();
            }
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, i, cp);
        if (length == 0) {
            finish();  // not UTF-8: dropped, and it does not join its neighbours
            ++i;
            continue;
        }
        const bool cjk = cp >= kFirstOwnWordCharacter;
        if (cjk != current.cjk)
            finish();
        current.cjk = cjk;
        current.text += text.substr(i, length);
        if (cjk)
            current.characters.emplace_back(text.substr(i, length));
        i += length;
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
std::vector<std::string> TermsOf(const Word& word) {
    if (!word.cjk)
        return {"\"" + word.text + "\"*"};
    if (word.characters.size() == 1)
        return {"\"" + word.text + "\""};
    std::vector<std::string> terms;
    for (const std::string& pair : PairsOf(word))
        terms.push_back("\"" + pair + "\"");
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

}  // namespace

std::string IndexText(std::string_view text) {
    std::vector<std::string> tokens;
    for (const Word& word : WordsOf(text)) {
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

std::string MatchExpression(std::string_view query, bool everyWord) {
    std::vector<std::string> groups;
    for (const std::string& part : SplitBlanks(query)) {
        std::vector<std::string> terms;
        for (const Word& word : WordsOf(part)) {
            const std::vector<std::string> more = TermsOf(word);
            terms.insert(terms.end(), more.begin(), more.end());
        }
        if (terms.empty())
            continue;
        // Parentheses keep one word's terms together when the words are ORed.
        const bool bracket = !everyWord && terms.size() > 1;
        groups.push_back((bracket ? "(" : "") + Join(terms, " AND ") + (bracket ? ")" : ""));
    }
    return Join(groups, everyWord ? " AND " : " OR ");
}

}  // namespace velmo::server
