#pragma once
// How catalogue text becomes searchable words, the same for every store. Chinese has no
// blanks between words, so a run of CJK characters is indexed as its single characters
// and as every pair of neighbours: "月光河" gives 月 光 河 月光 光河. A search for "光河"
// then looks up the one rare pair instead of two common characters and their positions,
// which keeps searches fast on a large catalogue, and "河光" does not find "月光河".
// Other words are matched from their start, with letter case and the accents of Latin
// letters ignored. The stores keep these words as they are, so a word found in one store
// is found in the other.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::server {

// One term a search looks up: an index word, matched whole or as the start of a word.
struct SearchTerm {
    std::string word;
    bool prefix = false;

    bool operator==(const SearchTerm&) const = default;
};

// The terms one blank-separated word of a query must all match.
using SearchGroup = std::vector<SearchTerm>;

// The text as the index keeps it: words separated by single blanks. Letters and digits
// make words; everything else (punctuation, symbols, blanks, control bytes, invalid UTF-8)
// separates them. Letters are lower-cased and Latin letters lose their accents ("Café"
// gives "cafe"); a run of characters from U+2E80 up (CJK, kana, Hangul, full-width
// forms) gives its characters followed by its neighbouring pairs. A word is cut at
// kLongestWord bytes, and only the first kLongestIndexText bytes of a text are read.
std::string IndexText(std::string_view text);

// The index words of several texts (a song's title, singer and album) in one list.
std::string IndexTextOf(std::initializer_list<std::string_view> texts);

constexpr std::size_t kLongestWord = 64;
constexpr std::size_t kLongestIndexText = 4096;
// A query's first kMostSearchTerms terms count; the rest are left out.
constexpr std::size_t kMostSearchTerms = 32;

// The words of a query (blank-separated) as terms: a word other than CJK becomes a prefix
// term, a single CJK character a whole term, a longer CJK run its neighbouring pairs.
// Groups without any term (only punctuation) are left out.
std::vector<SearchGroup> SearchGroups(std::string_view query);

// An SQLite FTS5 query for `query`: terms quoted ("moon"*, "光河"), joined with AND within
// a word; the words with AND when every word must match, OR when any may. Empty when the
// query holds no term. The result never carries a quote or operator from the user.
std::string MatchExpression(std::string_view query, bool everyWord);

// The same query as PostgreSQL text search input ('moon':* & '光河'), every lexeme quoted.
std::string TsQueryText(std::string_view query, bool everyWord);

}  // namespace velmo::server
