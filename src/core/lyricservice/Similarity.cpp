/*
 * Scores two texts with a greedy walk. Each byte of the shorter text, in order, is matched to an
 * untaken byte of the longer text that lies within a tolerance of its own position. Bytes match
 * after ASCII upper-casing or when both fall in the same sound group. The score is the match count
 * as a percentage of the longer text's length.
 */
#include "core/lyricservice/Similarity.h"

#include <cstdlib>
#include <vector>

namespace velmo {

namespace {

char UpperAsciiByte(char c) {
    // Only ASCII a to z change; every other byte, including the bytes of multibyte UTF-8 text, is
    // compared as it is.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// The sound-alike group of an upper-case letter, 0 for a byte in none.
int SoundGroup(char c) {
    switch (c) {
        case 'A':
        case 'E':
            return 1;
        case 'B':
        case 'P':
            return 2;
        case 'C':
        case 'Z':
            return 3;
        case 'D':
        case 'T':
            return 4;
        case 'F':
        case 'V':
            return 5;
        case 'G':
        case 'K':
            return 6;
        case 'I':
        case 'J':
        case 'Y':
            return 7;
        default:
            return 0;
    }
}

bool BytesMatch(char fromLonger, char fromShorter) {
    const char a = UpperAsciiByte(fromLonger);
    const char b = UpperAsciiByte(fromShorter);
    // A byte in a group matches any byte of the same group. For example 'e' and 'A' are both in
    // group 1 and match, and 'l' matches 'L' by equality.
    const int group = SoundGroup(a);
    if (group != 0)
        return SoundGroup(b) == group;
    return a == b;
}

}  // namespace

int Similarity(std::string_view s1, std::string_view s2) {
    if (s1.empty() || s2.empty())
        return 0;
    const std::string_view a = s1.size() >= s2.size() ? s1 : s2;
    const std::string_view b = s1.size() >= s2.size() ? s2 : s1;
    const long la = static_cast<long>(a.size());
    const long lb = static_cast<long>(b.size());
    // For a 9-byte text and a 6-byte text, the tolerance is 9/3 + 3 = 6 positions.
    const long tolerance = la / 3 + (la - lb);

    // Positions are 1-based as in the walk's description; index 0 is unused.
    std::vector<bool> taken(static_cast<std::size_t>(la) + 1, false);
    long highestTaken = 0;
    long i = 1, j = 1, count = 0;
    while (j <= lb) {
        if (!taken[static_cast<std::size_t>(i)]) {
            if (BytesMatch(a[static_cast<std::size_t>(i - 1)],
                           b[static_cast<std::size_t>(j - 1)]) &&
                std::labs(i - j) <= tolerance) {
                taken[static_cast<std::size_t>(i)] = true;
                if (i > highestTaken)
                    highestTaken = i;
                ++count;
                ++j;
                ++i;
                // After a match, the search for the next shorter-text byte starts again from the
                // first position.
                if (i > la)
                    i = 1;
            } else {
                ++i;
                if (i > la) {
                    // On a miss at the end of the longer text, the shorter text's byte is given up
                    // and the walk resumes from the highest matched position.
                    i = highestTaken > 0 ? highestTaken : 1;
                    ++j;
                }
            }
        } else if (i == la) {
            ++j;
        } else {
            ++i;
        }
    }
    // The percentage is of the longer text's length. "ABCD" against "AB" gives tolerance 4/3 + 2 =
    // 3; A and B match at positions 1 and 2, so the score is 2 * 100 / 4 = 50.
    return static_cast<int>(count * 100 / la);
}

}  // namespace velmo
