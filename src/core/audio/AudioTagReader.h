#pragma once
// Reads a file's title, artist, album and length for the playlist: the length from our
// decoder (a file the decoder cannot open counts as no track at all), the texts from the
// tags, which the decoder module reads with TagLib (legacy 8-bit fields decoded as
// DecodeLegacyTagText says). Without a usable module a file reads as one whose tags
// cannot be read. Safe to call from many worker threads at once; never on the main
// thread, since a read waits for the module as decoder opens do.

#include <string>

#include "core/audio/DecoderBackend.h"
#include "core/audio/ReplayGain.h"
#include "core/base/Tags.h"

namespace velmo {

class AudioLayer;
class DecoderLoader;

class AudioTagReader final : public TagReader {
  public:
    // Reads through `loader`'s module; the shared one unless a test says otherwise.
    // Making a reader loads nothing.
    explicit AudioTagReader(AudioLayer& layer);
    AudioTagReader(AudioLayer& layer, DecoderLoader& loader);
    TTags ReadTags(const std::string& fileName) override;
    // The same texts, with the length from the tag library's own quick reading of the
    // stream headers where it has one, and from the decoder otherwise. Adding many files
    // at once uses this: it is several times faster, and a track's exact length replaces
    // it when the track first plays.
    TTags ReadTagsQuick(const std::string& fileName);
    // The same, with the file's extras (a cue sheet kept inside it, loudness corrections)
    // from the same reading.
    TTags ReadTagsQuick(const std::string& fileName, FileExtras& extras);
    // A file's loudness corrections, and its album tag into `album` when asked.
    ReplayGainValues ReadReplayGain(const std::string& fileName, std::string* album = nullptr);
    // A file's album tag ("" when it has none or cannot be read).
    std::string ReadAlbum(const std::string& fileName);

  private:
    TTags readQuick(const std::string& fileName, FileExtras* extras);

    AudioLayer& layer_;
    DecoderLoader& loader_;
};

}  // namespace velmo
