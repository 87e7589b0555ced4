#pragma once
// How alike two texts are, 0 to 100: the share of the longer text's bytes that can be
// matched, in order and near their own position, in the other text. Letters that sound
// alike (A/E, B/P, C/Z, D/T, F/V, G/K, I/J/Y) count as equal and case is ignored, so a
// lyric file named a little differently from the track still scores high.

#include <string_view>

namespace velmo {

int Similarity(std::string_view s1, std::string_view s2);

}  // namespace velmo
