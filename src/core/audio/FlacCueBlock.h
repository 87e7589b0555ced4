#pragma once
// The CUESHEET metadata block of a FLAC file: the tracks a CD rip kept in one file, each
// with its INDEX 01 as a sample offset. It holds no titles; the player names the tracks
// from the file's tags. Plain data and file reading, built into the decoder module (which
// reads tags) and into whatever links the decoder in; nothing here uses the player's
// globals.

#include <cstdio>
#include <string_view>
#include <vector>

#include "core/audio/DecoderBackend.h"

namespace velmo {

// The audio tracks of a CUESHEET block's body, in block order; the lead-out and data
// tracks are left out, and a track without an INDEX 01 starts at its own offset. A block
// cut short gives the tracks read whole before the cut.
std::vector<CueBlockTrack> ParseFlacCueSheetBlock(std::string_view block);

// Reads the metadata blocks at the start of `file` (a FLAC stream, after an ID3v2 tag
// if there is one) and fills `tracks` from its CUESHEET block and `sampleRate` from its
// STREAMINFO. False when the file is no FLAC stream or has no such block.
bool ReadFlacCueSheet(std::FILE* file, std::vector<CueBlockTrack>& tracks, int& sampleRate);

}  // namespace velmo
