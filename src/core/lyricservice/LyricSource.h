#pragma once
// One place lyrics come from (the product server, the public lyric database). Every
// answer says whether the source really answered: "nothing found" may be remembered as an
// empty lyric, a failure (no network, time-out, server error, a reply we cannot read)
// must not be, or a passing fault would hide a song's lyric for good.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace velmo {

enum class SourceAnswer { Answered, Failed };

// One search hit as a source gives it. `lyric` is filled when the search reply already
// carries the text, so that downloading it needs no second request.
struct SourceHit {
    std::string title;
    std::string singer;
    std::string album;
    std::int64_t sourceId = 0;
    std::optional<std::string> lyric;
};

struct SourceSearch {
    SourceAnswer answer = SourceAnswer::Failed;
    std::vector<SourceHit> hits;
    bool failed() const { return answer == SourceAnswer::Failed; }
};

// A lyric text; Answered with an empty text means the source has no lyric for it.
struct SourceLyric {
    SourceAnswer answer = SourceAnswer::Failed;
    std::string text;
    bool failed() const { return answer == SourceAnswer::Failed; }
};

// What the automatic lookup knows of the playing track.
struct TrackQuery {
    std::string title;
    std::string artist;
    std::string album;
    int lengthMs = 0;  // 0 when unknown
};

class LyricSource {
  public:
    virtual ~LyricSource() = default;
    // Whether the source may be asked now (switched on, its server reachable).
    virtual bool Enabled() const = 0;
    // mode 0: title and singer must both match; mode 1: looser, any of their words.
    virtual SourceSearch Search(const std::string& title, const std::string& singer, int mode,
                                std::stop_token stop) = 0;
    virtual SourceLyric Download(std::int64_t sourceId, std::stop_token stop) = 0;
    // A direct match for a track whose length is known; nullopt when the source has no
    // such request (the caller then searches).
    virtual std::optional<SourceLyric> Match(const TrackQuery&, std::stop_token) {
        return std::nullopt;
    }
};

}  // namespace velmo
