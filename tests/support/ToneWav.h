#pragma once
// A short WAV file for tests that need something to play.

#include <string>

namespace velmo::test {

// `seconds` of a quiet 440 Hz tone, 44.1 kHz stereo 16-bit; no tags.
std::string ToneWav(double seconds);

}  // namespace velmo::test
