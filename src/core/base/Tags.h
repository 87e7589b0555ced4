#pragma once
// What a file's tags tell about a track, and who can read them. The audio engine reads
// tags; the playlist asks through TagReader so that it does not depend on the audio layer.

#include <string>

namespace velmo {

struct TTags {
    std::string Title;   // UTF-8
    std::string Artist;  // UTF-8
    std::string Album;   // UTF-8
    double Length = 0;   // the track length in days (seconds / 86400), as playlists keep it
};

class TagReader {
  public:
    virtual ~TagReader() = default;
    // Never fails: a file without tags, or no file at all, gives empty texts and length 0.
    // Must be safe to call from worker threads.
    virtual TTags ReadTags(const std::string& fileName) = 0;
};

}  // namespace velmo
