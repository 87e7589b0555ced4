#pragma once
// How catalogue text becomes searchable words. Chinese has no blanks between words, so
// a run of CJK characters is indexed as its single characters and as every pair of
// neighbours: "月光河" gives 月 光 河 月光 光河. A search for "光河" then looks up the one
// rare pair instead of two common characters and their positions, which keeps searches
// fast on a large catalogue, and "河光" does not find "月光河". Latin words are matched
// from their start, in any letter case.

#include <string>
#include <string_view>

namespace velmo::server {

// The text as the full-text index keeps it: words separated by single blanks, ASCII
// letters lower-cased, every run of characters from U+2E80 up (CJK, kana, Hangul,
// full-width forms) as its characters followed by its neighbouring pairs, ASCII
// punctuation and control bytes as separators. Invalid UTF-8 bytes are dropped.
std::string IndexText(std::string_view text);

// A full-text query for the words (blank-separated) of `query`. A Latin word becomes a
// quoted prefix term ("moon"*), a single CJK character a quoted term, a longer CJK run
// the AND of its neighbouring pairs. The terms of one word are joined with AND; the
// words with AND when every word must match, OR when any may. Empty when the query
// holds no word at all. The result never carries a quote or operator from the user.
std::string MatchExpression(std::string_view query, bool everyWord);

}  // namespace velmo::server
