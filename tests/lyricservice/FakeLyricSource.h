/*
 * The test and the fake hold the same Shared record. A test fills in hits and lyrics before
 * calling the service, then reads the search count and download log afterwards. Search and
 * Download take the mutex because the service test calls them from several threads, while Enabled
 * and Match read the record without it.
 */
#pragma once
// A lyric source that answers from a table, for the lookup and service tests.

#include <map>
#include <mutex>
#include <vector>

#include "core/lyricservice/LyricLookup.h"
#include "core/lyricservice/LyricSource.h"

namespace velmo::test {

class FakeLyricSource : public LyricSource {
  public:
    // Search answers with strict for mode 0 and with loose for any other mode, unless searchFails
    // is set.
    struct Shared {
        std::mutex mutex;
        bool enabled = true;
        bool searchFails = false;
        std::vector<SourceHit> strict;               // mode 0
        std::vector<SourceHit> loose;                // mode 1
        std::map<std::int64_t, SourceLyric> lyrics;  // missing id: a failure
        std::optional<SourceLyric> match;
        std::vector<std::int64_t> downloads;
        int searches = 0;
    };

    explicit FakeLyricSource(std::shared_ptr<Shared> shared) : s_(std::move(shared)) {}

    bool Enabled() const override { return s_->enabled; }
    SourceSearch Search(const std::string&, const std::string&, int mode,
                        std::stop_token) override {
        std::lock_guard lock(s_->mutex);
        ++s_->searches;
        // A default SourceSearch, which the tests treat as a failed search rather than an empty
        // answer.
        if (s_->searchFails)
            return {};
        return {SourceAnswer::Answered, mode == 0 ? s_->strict : s_->loose};
    }
    SourceLyric Download(std::int64_t id, std::stop_token) override {
        std::lock_guard lock(s_->mutex);
        s_->downloads.push_back(id);
        auto it = s_->lyrics.find(id);
        // An unknown id yields a default SourceLyric, which the tests count as a failed download.
        return it == s_->lyrics.end() ? SourceLyric{} : it->second;
    }
    std::optional<SourceLyric> Match(const TrackQuery&, std::stop_token) override {
        return s_->match;
    }

  private:
    std::shared_ptr<Shared> s_;
};

// The third string stays empty and the optional lyric stays unset, so the lookup tests reach the
// text through Download by id.
inline SourceHit Hit(std::string title, std::string singer, std::int64_t id) {
    return {std::move(title), std::move(singer), "", id, std::nullopt};
}

inline LookupRequest Track(std::string file, std::string title, std::string artist,
                           std::string folder, int lengthMs = 0) {
    LookupRequest r;
    r.fileName = std::move(file);
    r.title = std::move(title);
    r.artist = std::move(artist);
    r.lyricFolder = std::move(folder);
    r.lengthMs = lengthMs;
    return r;
}

}  // namespace velmo::test
