/*
 * Keeps the sources and the dialog's result list, which mutex_ guards. SearchLrc asks the sources
 * through Search without the lock, then merges the hits into results_ under it, giving each new
 * hit an id from nextId_. DownloadLrc copies the listed hit under the lock and downloads outside
 * it. nextId_ is never reset, even by ClearResults, so an id from a cleared list finds nothing
 * rather than another hit.
 */
#include "core/lyricservice/LyricService.h"

#include <algorithm>

namespace velmo {

LyricService::LyricService(std::vector<std::unique_ptr<LyricSource>> sources)
    : sources_(std::move(sources)) {}

void LyricService::ClearResults() {
    std::lock_guard lock(mutex_);
    results_.clear();
}

SearchReport LyricService::SearchLrc(const std::string& title, const std::string& singer,
                                     const std::string& extra, int mode, std::stop_token stop) {
    // With title "Song" and extra "live", the query is "Song live".
    const std::string query = extra.empty() ? title : title + " " + extra;
    std::vector<FoundLyric> found;
    // The sources are asked without the lock: a slow server must not hold up ResultCount.
    const SearchReport report = Search(query, singer, mode, found, stop);
    std::lock_guard lock(mutex_);
    for (FoundLyric& hit : found) {
        // The looser search finds the strict one's hits again; each is listed once.
        const bool listed = std::any_of(results_.begin(), results_.end(), [&hit](const Listed& l) {
            return l.found.source == hit.source && l.found.sourceId == hit.sourceId;
        });
        if (!listed)
            results_.push_back({nextId_++, std::move(hit)});
    }
    return report;
}

int LyricService::ResultCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(results_.size());
}

std::optional<LyricResult> LyricService::ResultAt(int index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(results_.size()))
        return std::nullopt;
    // `index` is a position in the list, not the id that DownloadLrc takes.
    const Listed& listed = results_[static_cast<std::size_t>(index)];
    return LyricResult{listed.found.title, listed.found.singer, listed.found.album, listed.id};
}

SourceLyric LyricService::DownloadLrc(std::int32_t id, std::stop_token stop) {
    std::optional<FoundLyric> found;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(results_.begin(), results_.end(),
                               [id](const Listed& l) { return l.id == id; });
        if (it != results_.end())
            found = it->found;
    }
    if (!found)
        return {};
    return Download(*found, stop);
}

bool LyricService::AnySourceEnabled() const {
    return std::any_of(sources_.begin(), sources_.end(),
                       [](const auto& s) { return s->Enabled(); });
}

SearchReport LyricService::Search(const std::string& title, const std::string& singer, int mode,
                                  std::vector<FoundLyric>& into, std::stop_token stop) {
    SearchReport report;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        // Sources skipped after a stop request are counted neither as answered nor as failed.
        if (!sources_[i]->Enabled() || stop.stop_requested())
            continue;
        SourceSearch search = sources_[i]->Search(title, singer, mode, stop);
        if (search.failed()) {
            ++report.failed;
            continue;
        }
        ++report.answered;
        // The loop index `i` becomes FoundLyric::source, which Download uses to find the same
        // source again.
        for (SourceHit& hit : search.hits)
            into.push_back({std::move(hit.title), std::move(hit.singer), std::move(hit.album), i,
                            hit.sourceId, std::move(hit.lyric)});
    }
    return report;
}

SourceLyric LyricService::Download(const FoundLyric& found, std::stop_token stop) {
    // A lyric carried in the search reply is returned as Answered even when it is empty, for
    // example an LRCLIB instrumental record.
    if (found.lyric)
        return {SourceAnswer::Answered, *found.lyric};
    // An index outside sources_ gives the default, Failed.
    if (found.source >= sources_.size())
        return {};
    return sources_[found.source]->Download(found.sourceId, stop);
}

std::optional<SourceLyric> LyricService::Match(const TrackQuery& track, std::stop_token stop) {
    std::optional<SourceLyric> outcome;
    for (const auto& source : sources_) {
        if (!source->Enabled() || stop.stop_requested())
            continue;
        std::optional<SourceLyric> match = source->Match(track, stop);
        if (!match)
            continue;
        // The first source that gives a non-empty text wins at once, and later sources are not
        // asked.
        if (!match->failed() && !match->text.empty())
            return match;
        // Remember a failure over "nothing": one failed source is enough to keep the
        // result from being taken as a final "no lyric".
        if (!outcome || match->failed())
            outcome = std::move(match);
    }
    return outcome;
}

}  // namespace velmo
