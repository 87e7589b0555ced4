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

class WordWriter {
  public:
    void Separate() { pendingBlank_ = !out_.empty(); }
    void Append(std::string_view bytes) {
        if (pendingBlank_)
            out_ += ' ';
        pendingBlank_ = false;
        out_ += bytes;
    }
    std::string Take() { return std::move(out_); }

  private:
    std::string out_;
    bool pendingBlank_ = false;
};

std::vector<std::string> SplitBlanks(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= ' ') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

}  // namespace

std::string IndexText(std::string_view text) {
    WordWriter words;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (IsAsciiWordByte(c))
                words.Append(std::string(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c)));
            else
                words.Separate();
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, i, cp);
        if (length == 0) {
            ++i;  // not UTF-8: dropped, and it does not join its neighbours
            words.Separate();
            continue;
        }
        if (cp >= kFirstOwnWordCharacter) {
            words.Separate();
            words.Append(text.substr(i, length));
            words.Separate();
        } else {
            words.Append(text.substr(i, length));
        }
        i += length;
    }
    return words.Take();
}

std::string MatchExpression(std::string_view query, bool everyWord) {
    std::string expression;
    for (const std::string& word : SplitBlanks(query)) {
        const std::string indexed = IndexText(word);
        if (indexed.empty())
            continue;
        if (!expression.empty())
            expression += everyWord ? " AND " : " OR ";
        // IndexText leaves no quote, so the phrase cannot be closed early.
        expression += "\"" + indexed + "\"*";
    }
    return expression;
}

}  // namespace velmo::server
