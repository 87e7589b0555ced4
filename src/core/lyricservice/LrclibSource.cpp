/*
 * Fetches lyrics over HTTP from the LRCLIB database. ResolveLrclibUrl picks the base address.
 * Search sends either a per-field query (mode 0) or a loose q query (any other mode) and collects
 * the parsed hits. Download and Match both go through GetRecord, which fetches one record and
 * takes out its lyric text. Each call copies the stored request limits and adds the caller's stop
 * token before sending.
 */
#include "core/lyricservice/LrclibSource.h"

#include "core/base/Text.h"
#include "core/lyricservice/LyricHttp.h"
#include "core/lyricservice/LyricReplies.h"

namespace velmo {

namespace {

constexpr long kHttpOk = 200;

std::string WithoutTrailingSlashes(std::string url) {
    url = Trim(url);
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

}  // namespace

std::string ResolveLrclibUrl(const char* envValue, const std::string& configured) {
    // An unset value, a blank one or one made only of slashes falls through to the configured
    // address.
    std::string url = envValue ? WithoutTrailingSlashes(envValue) : std::string();
    if (url.empty())
        url = WithoutTrailingSlashes(configured);
    if (url.empty())
        return kDefaultLrclibUrl;
    // The comparison ignores ASCII case and comes after trimming and slash removal, so " OFF/"
    // also gives the empty address that makes Enabled false.
    return EqualsIgnoreCaseAscii(url, "off") ? std::string() : url;
}

LrclibSource::LrclibSource(std::string baseUrl, bool enabled, HttpOptions limits)
    : baseUrl_(WithoutTrailingSlashes(std::move(baseUrl))),
      enabled_(enabled),
      limits_(std::move(limits)) {}

SourceSearch LrclibSource::Search(const std::string& title, const std::string& singer, int mode,
                                  std::stop_token stop) {
    HttpOptions options = limits_;
    options.stop = stop;
    const std::string loose = title + " " + singer;
    const std::string query = mode == 0
                                  ? QueryString({{"track_name", title}, {"artist_name", singer}})
                                  : QueryString({{"q", loose}});
    const HttpReply reply = LyricGet(baseUrl_ + "/api/search" + query, options);
    SourceSearch result;
    // An unfinished transfer or a status other than 200 returns before the answer is set to
    // Answered, so the caller can tell a failure apart from an empty hit list.
    if (!reply.complete || reply.status != kHttpOk)
        return result;
    std::optional<std::vector<LrclibRecord>> records = ParseLrclibSearch(reply.body);
    if (!records)
        return result;
    // A reply that parses as an empty list still counts as Answered, which means the search found
    // nothing.
    result.answer = SourceAnswer::Answered;
    for (LrclibRecord& record : *records)
        result.hits.push_back(std::move(record.hit));
    return result;
}

SourceLyric LrclibSource::GetRecord(const std::string& pathAndQuery, std::stop_token stop) {
    HttpOptions options = limits_;
    options.stop = stop;
    return GetLyricRecord(baseUrl_ + pathAndQuery, options,
                          [](const std::string& body) -> std::optional<std::string> {
                              std::optional<LrclibRecord> record = ParseLrclibRecord(body);
                              if (!record)
                                  return std::nullopt;
                              // A record that parses but has no lyric gives empty text, which
                              // GetLyricRecord treats as answered without a lyric, not as a
                              // failure.
                              return record->hit.lyric.value_or(std::string());
                          });
}

SourceLyric LrclibSource::Download(std::int64_t sourceId, std::stop_token stop) {
    return GetRecord("/api/get/" + std::to_string(sourceId), stop);
}

std::optional<SourceLyric> LrclibSource::Match(const TrackQuery& track, std::stop_token stop) {
    // Without a known length no duration can be sent, so this source offers no match at all
    // instead of a failed one.
    if (track.lengthMs <= 0)
        return std::nullopt;
    // The database matches lengths within two seconds; whole seconds are enough.
    const std::string seconds = std::to_string((track.lengthMs + 500) / 1000);
    return GetRecord("/api/get" + QueryString({{"track_name", track.title},
                                               {"artist_name", track.artist},
                                               {"album_name", track.album},
                                               {"duration", seconds}}),
                     stop);
}

}  // namespace velmo
