#pragma once
// The public lyric database LRCLIB:
//   GET /api/search?track_name=..&artist_name=..   (or ?q=.. for the looser search)
//   GET /api/get?track_name=..&artist_name=..&album_name=..&duration=<seconds>
//   GET /api/get/<id>
// Records carry syncedLyrics and plainLyrics; the synced text is preferred, and an
// instrumental track has no lyric.

#include <string>

#include "core/lyricservice/LyricSource.h"
#include "core/net/HttpClient.h"

namespace velmo {

inline constexpr const char* kDefaultLrclibUrl = "https://lrclib.net";
inline constexpr const char* kLrclibEnvVariable = "VELMO_LRCLIB";

// `envValue` (VELMO_LRCLIB) when set and not empty, else `configured`, else the default;
// trailing slashes are dropped. "off" in either gives an empty address, which switches
// the source off (tests and offline use).
std::string ResolveLrclibUrl(const char* envValue, const std::string& configured);

class LrclibSource : public LyricSource {
  public:
    LrclibSource(std::string baseUrl, bool enabled, HttpOptions limits = {});

    bool Enabled() const override { return enabled_ && !baseUrl_.empty(); }
    SourceSearch Search(const std::string& title, const std::string& singer, int mode,
                        std::stop_token stop) override;
    SourceLyric Download(std::int64_t sourceId, std::stop_token stop) override;
    std::optional<SourceLyric> Match(const TrackQuery& track, std::stop_token stop) override;

  private:
    SourceLyric GetRecord(const std::string& pathAndQuery, std::stop_token stop);

    std::string baseUrl_;
    bool enabled_;
    HttpOptions limits_;
};

}  // namespace velmo
