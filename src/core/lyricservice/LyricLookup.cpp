/*
 * Finds a track's lyric in a fixed order and reports it. FindLyric tries the files beside the
 * audio file, then the lyric folder, and only then the network service, where an exact Match comes
 * before a scored search and download. RunLyricLookup wraps this for a worker and, when a report
 * address is set and the server is reachable, posts the result. The stop token goes down to each
 * network call and is checked between steps. nothingFound is set only when no match, search or
 * download failed and the lookup was not stopped.
 */
#include "core/lyricservice/LyricLookup.h"

#include <array>
#include <vector>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/lyricservice/FolderSearch.h"
#include "core/lyricservice/LyricFiles.h"
#include "core/lyricservice/LyricService.h"
#include "core/lyricservice/Similarity.h"
#include "core/net/ServerText.h"

namespace velmo {

namespace {

// Minimum byte length for a lyric to be sent to the report address as itself.
constexpr std::size_t kShortestReportedLyric = 21;
constexpr char kNoLyricMark[] = "qor_12345";

std::optional<LookupResult> FromFile(const std::string& path) {
    if (path.empty() || !FileExists(path))
        return std::nullopt;
    std::optional<std::string> text = ReadLyricFile(path);
    if (!text)
        return std::nullopt;
    LookupResult result;
    result.text = std::move(*text);
    result.localFile = path;
    return result;
}

std::optional<LookupResult> FromLocalFiles(const LookupRequest& request) {
    // The sibling wins whatever the folder holds, so it is tried first and the folder
    // walk is spared when it is there.
    for (const std::string& sibling : SiblingLyricPaths(request.fileName)) {
        if (std::optional<LookupResult> found = FromFile(sibling))
            return found;
    }
    if (request.lyricFolder.empty() || !DirectoryExists(request.lyricFolder))
        return std::nullopt;
    return FromFile(FindFolderLyric(request.lyricFolder, request.title, request.artist));
}

LookupResult FromService(const LookupRequest& request, LyricService& service,
                         std::stop_token stop) {
    LookupResult result;
    // Marks that the network was asked, even if no text comes back.
    result.fetched = true;
    bool matchFailed = false;
    if (std::optional<SourceLyric> match =
            service.Match({request.title, request.artist, request.album, request.lengthMs}, stop)) {
        const std::string text = LyricLineList(match->text);
        // A failed match or one holding only whitespace falls through to the search. A failed
        // match is remembered, so the search alone cannot then declare that nothing was found.
        if (!match->failed() && !Trim(text).empty()) {
            result.text = text;
            return result;
        }
        matchFailed = match->failed();
    }
    BestMatch best = BestMatchDownload(service, request.title, request.artist, request.extra, stop);
    result.text = std::move(best.text);
    result.nothingFound = best.nothingFound && !matchFailed && !stop.stop_requested();
    return result;
}

}  // namespace

BestMatch BestMatchDownload(LyricService& service, const std::string& title,
                            const std::string& artist, const std::string& extra,
                            std::stop_token stop) {
    // extra widens only the search query; the scoring key below uses title and artist alone.
    const std::string query = extra.empty() ? title : title + " " + extra;
    std::vector<FoundLyric> hits;
    SearchReport report = service.Search(query, artist, 0, hits, stop);
    bool anyFailed = report.failed > 0;
    // The loose search (mode 1) runs only when the per-field search (mode 0) gave no hits. Its
    // report then replaces the first one, but a failure in either is kept in anyFailed.
    if (hits.empty()) {
        report = service.Search(query, artist, 1, hits, stop);
        anyFailed = anyFailed || report.failed > 0;
    }
    BestMatch best;
    // Needs at least one answer in the last search report and no failure in either search.
    best.nothingFound = !anyFailed && report.answered > 0;
    if (hits.empty())
        return best;

    // A hit enters the table only by beating every earlier one, so equal scores keep the
    // earlier hit and a score of 0 never enters.
    std::array<int, 101> byScore;
    byScore.fill(-1);
    int bestScore = 0;
    // Title and artist are joined here without a space, unlike the folder key, and each hit's
    // title and singer are joined the same way.
    const std::string key = LowerAscii(title + artist);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const int score = Similarity(LowerAscii(hits[i].title + hits[i].singer), key);
        if (score > bestScore) {
            bestScore = score;
            byScore[static_cast<std::size_t>(score)] = static_cast<int>(i);
        }
    }
    // A stop ends the walk; an empty or failed download moves on to the next lower filled slot.
    for (int score = bestScore; score >= 0 && !stop.stop_requested(); --score) {
        const int index = byScore[static_cast<std::size_t>(score)];
        if (index < 0)
            continue;
        SourceLyric lyric = service.Download(hits[static_cast<std::size_t>(index)], stop);
        if (lyric.failed()) {
            // That hit's lyric is unknown, so the lookup can no longer claim nothing exists.
            best.nothingFound = false;
            continue;
        }
        std::string text = LyricLineList(lyric.text);
        if (!Trim(text).empty()) {
            best.text = std::move(text);
            best.nothingFound = false;
            return best;
        }
    }
    return best;
}

std::string LyricReportBody(std::string_view title, std::string_view artist,
                            std::string_view lyric) {
    // Short lyrics, including the empty text of a lookup that found nothing, are sent as
    // kNoLyricMark instead.
    const std::string_view reported = lyric.size() < kShortestReportedLyric ? kNoLyricMark : lyric;
    return "ltitle=" + ServerFormValue(title) + "&lsinger=" + ServerFormValue(artist) +
           "&llrc=" + ServerFormValue(reported);
}

LookupResult FindLyric(const LookupRequest& request, LyricService* service, std::stop_token stop) {
    if (std::optional<LookupResult> local = FromLocalFiles(request))
        return std::move(*local);
    // No local lyric and no enabled source to ask, so the result stays empty.
    if (!service || !service->AnySourceEnabled())
        return {};
    return FromService(request, *service, stop);
}

LookupResult RunLyricLookup(const LookupRequest& request, LyricService* service,
                            std::stop_token stop) {
    LookupResult result;
    try {
        // result is assigned before the report is posted, so an exception thrown by the post still
        // leaves the found lyric to return.
        result = FindLyric(request, service, stop);
        // The report is sent whether the lyric came from a local file, from the network or from
        // nowhere; a stopped lookup sends nothing.
        if (request.serverReachable && !request.reportUrl.empty() && !stop.stop_requested()) {
            HttpOptions options = request.limits;
            options.stop = stop;
            // The reply to the post is not looked at.
            HttpPost(request.reportUrl, LyricReportBody(request.title, request.artist, result.text),
                     options);
        }
    } catch (...) {
        // A worker must not let anything escape; what was found so far is still shown.
    }
    return result;
}

}  // namespace velmo
