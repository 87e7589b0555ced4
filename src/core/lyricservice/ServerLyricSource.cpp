/*
 * Serves the product server's lyric API through LyricGet. Each request copies the configured
 * limits and adds the caller's stop token, so the stored limits_ are never changed. Enabled reads
 * the shared reachability flag at every call, and the flag can change while the source is in use.
 */
#include "core/lyricservice/ServerLyricSource.h"

#include "core/lyricservice/LyricHttp.h"
#include "core/lyricservice/LyricReplies.h"
#include "core/online/ServerAddress.h"

namespace velmo {

namespace {

constexpr long kHttpOk = 200;

}  // namespace

ServerLyricSource::ServerLyricSource(std::string host,
                                     std::shared_ptr<const std::atomic<bool>> reachable,
                                     HttpOptions limits)
    : host_(std::move(host)), reachable_(std::move(reachable)), limits_(std::move(limits)) {}

bool ServerLyricSource::Enabled() const {
    // A null flag or an empty host keeps the source disabled whatever the flag says.
    return reachable_ && reachable_->load() && !host_.empty();
}

SourceSearch ServerLyricSource::Search(const std::string& title, const std::string& singer,
                                       int mode, std::stop_token stop) {
    HttpOptions options = limits_;
    options.stop = stop;
    // Any mode other than 0 is sent as "1".
    const std::string modeText = mode == 0 ? "0" : "1";
    const HttpReply reply = LyricGet(
        ServerUrl(host_,
                  "/api/lyrics/search" +
                      QueryString({{"title", title}, {"singer", singer}, {"mode", modeText}})),
        options);
    SourceSearch result;
    // An incomplete reply or any status other than 200 leaves the answer Failed with no hits.
    if (!reply.complete || reply.status != kHttpOk)
        return result;
    // An unreadable body also stays Failed; an empty "items" array is Answered with no hits.
    if (std::optional<std::vector<SourceHit>> hits = ParseServerSearch(reply.body)) {
        result.answer = SourceAnswer::Answered;
        result.hits = std::move(*hits);
    }
    return result;
}

SourceLyric ServerLyricSource::Download(std::int64_t sourceId, std::stop_token stop) {
    HttpOptions options = limits_;
    options.stop = stop;
    // The lyric reply body is read by ParseServerLyric, passed in here.
    return GetLyricRecord(ServerUrl(host_, "/api/lyrics/" + std::to_string(sourceId)), options,
                          ParseServerLyric);
}

}  // namespace velmo
