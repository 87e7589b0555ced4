#pragma once
// What a decoder implementation hands the player: the table behind the one C entry point
// of the decoder module (velmo-decoder.so), or of the same code linked into a program. It
// reads audio files both ways: decoding them, and reading their tags with TagLib, which
// is kept out of the executable for the same reason as FFmpeg. The module is built by the
// same compiler from the same headers as the player, so the table may carry C++ types;
// nothing may throw across it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/Decoder.h"

namespace velmo {

// Raised whenever the table or the types it passes change: a module of another build is
// then refused instead of being called with a layout it does not know.
inline constexpr int kDecoderInterfaceVersion = 4;

// Turns the bytes of an 8-bit tag field into UTF-8. False when it could not (the tag
// library's own Latin-1 reading is then kept).
using LegacyTextDecoder = bool (*)(std::string_view bytes, std::string& utf8) noexcept;

// What the player tells the implementation. The module has no copy of the player's own
// globals (its tracing switch, say) nor of its rules for old Chinese tags, so they come
// this way.
struct DecoderOptions {
    int interfaceVersion = kDecoderInterfaceVersion;
    bool trace = false;
    LegacyTextDecoder legacyText = nullptr;  // null: 8-bit fields read as Latin-1
};

// What the tag library tells of a file without decoding it.
struct FileTags {
    std::string title;  // UTF-8, as are the two below
    std::string artist;
    std::string album;
    // From the stream's headers, filled only when asked for and the format has them.
    bool hasProperties = false;
    int sampleRate = 0;
    int channels = 0;
    int lengthMs = 0;  // 0: not known from the headers
};

// A track of a FLAC file's CUESHEET block: its number and where its INDEX 01 lies.
struct CueBlockTrack {
    int number = 0;
    std::uint64_t startSample = 0;
};

// What else a file's tags carry for the player: loudness corrections and a cue sheet kept
// inside the file. Texts as the tags spell them (UTF-8), "" when a file has none.
struct FileExtras {
    std::string trackGain;  // REPLAYGAIN_TRACK_GAIN ("-6.20 dB"), any tag kind
    std::string trackPeak;
    std::string albumGain;
    std::string albumPeak;
    std::string r128TrackGain;  // Opus: R128_TRACK_GAIN (Q7.8 dB, to -23 LUFS)
    std::string r128AlbumGain;
    std::string cueSheet;  // a CUESHEET tag (Vorbis comment, APE item): a sheet's text
    // A FLAC file's CUESHEET block (offsets in samples at `sampleRate`).
    std::vector<CueBlockTrack> cueBlock;
    int sampleRate = 0;
};

struct DecoderBackend {
    int interfaceVersion;
    std::unique_ptr<Decoder> (*open)(std::unique_ptr<ByteSource> source, int outputRate,
                                     const Decoder::Limits& limits, AudioError& error) noexcept;
    // Whether this build of the implementation has the named container.
    bool (*hasDemuxer)(const char* name) noexcept;
    // Reads the tags of the file at `fileName` into `tags`, and with `withProperties` the
    // stream headers' figures too. False, with `tags` left empty, when the tag library
    // does not know the file or cannot read it. Opens whatever it is given: the caller
    // makes sure it is a regular file.
    bool (*readTags)(const char* fileName, bool withProperties, FileTags& tags) noexcept;
    // The picture embedded in the file's tags (the front cover where there are several):
    // its bytes and MIME type ("image/jpeg", "image/png"; empty when neither the tag nor
    // the bytes tell). False, with both left empty, when there is none, when it is larger
    // than `maxBytes`, or when the file cannot be read. Opens whatever it is given, as
    // readTags does.
    bool (*readCoverArt)(const char* fileName, std::size_t maxBytes, std::string& bytes,
                         std::string& mimeType) noexcept;
    // readTags, and from the same reading the file's extras. False, with both left
    // empty, when the tag library cannot read the file.
    bool (*readExtras)(const char* fileName, bool withProperties, FileTags& tags,
                       FileExtras& extras) noexcept;
};

// The entry point: the table, or null when `options` asks for another interface version.
using DecoderEntryPoint = const DecoderBackend* (*)(const DecoderOptions* options) noexcept;
inline constexpr const char* kDecoderEntryName = "velmo_decoder_backend";

}  // namespace velmo
