#pragma once
// Reads a file's title, artist, album and length for the playlist: the length from our
// decoder (a file the decoder cannot open counts as no track at all), the texts from the
// tags with TagLib, legacy 8-bit fields decoded as DecodeLegacyTagText says. Safe to call
// from many worker threads at once.

#include <string>

#include "core/base/Tags.h"

namespace velmo {

class AudioLayer;

class AudioTagReader final : public TagReader {
  public:
    explicit AudioTagReader(AudioLayer& layer);
    TTags ReadTags(const std::string& fileName) override;
    // The same texts, with the length from the tag library's own quick reading of the
    // stream headers where it has one, and from the decoder otherwise. Adding many files
    // at once uses this: it is several times faster, and a track's exact length replaces
    // it when the track first plays.
    TTags ReadTagsQuick(const std::string& fileName);

  private:
    AudioLayer& layer_;
};

}  // namespace velmo
