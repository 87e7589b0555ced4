#pragma once
// The lyric service: one object, shared by the automatic lookup and the search dialog and
// safe to call from several threads at once, that searches every enabled source and
// downloads what they found. The dialog works on the shared result list (ClearResults,
// SearchLrc, ResultCount, ResultAt, DownloadLrc); the automatic lookup searches into a
// list of its own, so a track change never empties the list the user is looking at.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/lyricservice/LyricSource.h"

namespace velmo {

// A hit of one source, with what is needed to download it.
struct FoundLyric {
    std::string title;
    std::string singer;
    std::string album;
    std::size_t source = 0;  // index in the service's sources
    std::int64_t sourceId = 0;
    std::optional<std::string> lyric;  // already in the search reply
};

// The result list's view of a hit: the id DownloadLrc takes.
struct LyricResult {
    std::string title;
    std::string singer;
    std::string album;
    std::int32_t id = 0;
};

// How a search over the sources went. `answered` counts the sources that gave a reply we
// could read, `failed` those that did not; with no source enabled both are 0.
struct SearchReport {
    int answered = 0;
    int failed = 0;
    bool allAnswered() const { return failed == 0 && answered > 0; }
};

class LyricService {
  public:
    explicit LyricService(std::vector<std::unique_ptr<LyricSource>> sources);
    LyricService(const LyricService&) = delete;
    LyricService& operator=(const LyricService&) = delete;

    // ---- the shared result list -----------------------------------------------------------
    void ClearResults();
    // Adds the hits of every enabled source for the query (extra words join the title);
    // a hit already listed is not added again.
    SearchReport SearchLrc(const std::string& title, const std::string& singer,
                           const std::string& extra, int mode, std::stop_token stop = {});
    int ResultCount() const;
    std::optional<LyricResult> ResultAt(int index) const;
    // The lyric of a listed result; Failed for an id not (or no longer) in the list.
    SourceLyric DownloadLrc(std::int32_t id, std::stop_token stop = {});

    // ---- for the automatic lookup -----------------------------------------------------------
    bool AnySourceEnabled() const;
    SearchReport Search(const std::string& title, const std::string& singer, int mode,
                        std::vector<FoundLyric>& into, std::stop_token stop = {});
    SourceLyric Download(const FoundLyric& found, std::stop_token stop = {});
    // The first direct match of a source that offers one: Answered with text when found,
    // Answered empty when every asked source has none; nullopt when no source offers it.
    std::optional<SourceLyric> Match(const TrackQuery& track, std::stop_token stop = {});

  private:
    struct Listed {
        std::int32_t id;
        FoundLyric found;
    };

    std::vector<std::unique_ptr<LyricSource>> sources_;
    mutable std::mutex mutex_;
    std::vector<Listed> results_;
    std::int32_t nextId_ = 1;
};

}  // namespace velmo
