#pragma once
// How catalogue text becomes searchable words. Chinese has no blanks between words, so
// every CJK character is a word of its own and a run of them is searched as a phrase:
// "光河" finds "月光河" but not "河边的月光". Latin words are matched from their start, in
// any letter case.

#include <string>
#include <string_view>

namespace velmo::server {

// The text as the full-text index keeps it: words separated by single blanks, ASCII
// letters lower-cased, every character from U+2E80 up (CJK, kana, Hangul, full-width
// forms) a word of its own, ASCII punctuation and control bytes as separators. Invalid
// UTF-8 bytes are dropped.
std::string IndexText(std::string_view text);

// A full-text query for the words (blank-separated) of `query`: each word becomes a
// quoted prefix phrase of its index words; the phrases are joined with AND when every
// word must match, OR when any may. Empty when the query holds no word at all. The
// result never carries a quote or operator from the user's text.
std::string MatchExpression(std::string_view query, bool everyWord);

}  // namespace velmo::server
