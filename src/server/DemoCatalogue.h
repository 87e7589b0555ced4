#pragma once
// The demo catalogue: a dozen short pieces synthesised here (melody, bass and a soft
// pulse), encoded as MP3 and FLAC by the ffmpeg tool with Chinese and Latin tags, each
// with an LRC lyric written for it. `make run` creates it on the first start, so a fresh
// machine has something to search, play and sing along to.

#include <cstdint>
#include <string>
#include <vector>

namespace velmo::server {

struct DemoPiece {
    const char* fileStem;  // "01-月光河"
    const char* title;
    const char* singer;
    const char* album;
    const char* extension;  // ".mp3" or ".flac"
    int seconds;
    int tempo;     // beats per minute
    int rootNote;  // MIDI note of the key
    bool pentatonic;
    std::vector<const char*> lines;  // the lyric's lines, spread over the piece
};

const std::vector<DemoPiece>& DemoPieces();

// 16-bit mono PCM at `rate` frames per second, the same for the same piece every time.
std::vector<std::int16_t> SynthesisePiece(const DemoPiece& piece, int rate, std::uint32_t seed);

// The piece's LRC text (header tags, timed lines, CR LF line ends).
std::string DemoLyric(const DemoPiece& piece);

// Writes every piece and its lyric into `folder` (created when missing); files already
// there are kept. Returns the names of the pieces that could not be written, with why.
std::vector<std::string> WriteDemoCatalogue(const std::string& folder);

}  // namespace velmo::server
