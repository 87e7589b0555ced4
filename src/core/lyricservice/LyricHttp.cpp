/*
 * Builds the HTTP GET that the lyric sources share, on top of the curl wrappers and
 * PerformTransfer. It turns one fetched record into a SourceLyric through a reader the caller
 * supplies, and it builds percent-encoded query strings. GetLyricRecord sorts replies into three
 * outcomes: a broken exchange or unexpected status (not Answered), a 404 (Answered, no text), and
 * a 200 whose body the reader accepts (Answered, with its text).
 */
#include "core/lyricservice/LyricHttp.h"

#include "Version.h"
#include "core/net/CurlHandles.h"
#include "core/net/CurlTransfer.h"
#include "core/net/UrlCodec.h"

namespace velmo {

namespace {

// Where the people behind the agent can be found.
constexpr char kHomepage[] = "https://github.com/velmo-player/velmo";

}  // namespace

std::string LyricUserAgent() {
    return std::string("Velmo v") + VELMO_VERSION + " (" + kHomepage + ")";
}

HttpReply LyricGet(const std::string& url, const HttpOptions& options) {
    const CurlFunctions& curl = Curl();
    CurlEasy easy = NewCurlEasy();
    if (!easy) {
        HttpReply reply;
        reply.error = "cannot start the request";
        return reply;
    }
    const std::string agent = LyricUserAgent();
    // The header list must outlive PerformTransfer, because curl uses the list passed with
    // CURLOPT_HTTPHEADER without copying it.
    CurlHeaderList headers;
    AppendHeader(headers, "Accept: application/json");
    curl.easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl.easy_setopt(easy.get(), CURLOPT_USERAGENT, agent.c_str());
    curl.easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
    // Redirects are followed for at most five hops, and only to http or https addresses.
    curl.easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy.get(), CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    return PerformTransfer(easy.get(), options);
}

SourceLyric GetLyricRecord(
    const std::string& url, const HttpOptions& options,
    const std::function<std::optional<std::string>(const std::string& body)>& lyricOf) {
    constexpr long kHttpOk = 200;
    constexpr long kHttpNotFound = 404;
    const HttpReply reply = LyricGet(url, options);
    SourceLyric result;
    if (!reply.complete)
        return result;
    if (reply.status == kHttpNotFound) {
        result.answer = SourceAnswer::Answered;
        return result;
    }
    if (reply.status != kHttpOk)
        return result;
    // A 200 body that lyricOf rejects leaves the result without Answered, so the caller sees a
    // failure, not an empty lyric.
    if (std::optional<std::string> lyric = lyricOf(reply.body)) {
        result.answer = SourceAnswer::Answered;
        result.text = std::move(*lyric);
    }
    return result;
}

std::string QueryString(
    std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
    std::string query;
    for (const auto& [name, value] : fields) {
        // The first pair opens with '?' and later ones join with '&'. Names go in as given; only
        // values are encoded.
        query += query.empty() ? '?' : '&';
        query.append(name).append("=").append(UrlEncode(value));
    }
    return query;
}

}  // namespace velmo
