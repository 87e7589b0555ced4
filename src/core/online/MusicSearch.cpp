/*
 * Runs catalogue searches and stream-address lookups against the server's JSON API, and keeps the
 * last search's results for other threads. Search reads the generation under the lock, fetches and
 * parses without holding it, and then stores its page only if no Reset or stop came in the
 * meantime. Count and Item read the stored list under the same lock. GetUrl shares only the host
 * and the limits.
 */
#include "core/online/MusicSearch.h"

#include <algorithm>

#include "core/net/UrlCodec.h"
#include "core/online/MusicSearchReplies.h"
#include "core/online/ServerAddress.h"

namespace velmo {

namespace {

constexpr long kHttpOk = 200;

// The body of a 200 reply that ran to its end; nullopt for anything else.
std::optional<std::string> FetchJson(const std::string& url, const HttpOptions& limits,
                                     std::stop_token stop) {
    // Each request gets its own copy of the limits, so one request's stop token never ends up in
    // the shared limits_.
    HttpOptions options = limits;
    options.stop = std::move(stop);
    HttpReply reply = HttpGet(url, options);
    if (!reply.complete || reply.status != kHttpOk)
        return std::nullopt;
    return std::move(reply.body);
}

}  // namespace

MusicSearch::MusicSearch(std::string serverHost, HttpOptions limits)
    : host_(std::move(serverHost)), limits_(std::move(limits)) {}

void MusicSearch::Reset() {
    std::lock_guard lock(mutex_);
    items_.clear();
    ++generation_;
}

void MusicSearch::Search(std::string_view keyword, int /*reserved*/, int offset,
                         std::stop_token stop) {
    // This is taken before the request. If Reset raises generation_ while the request is out, the
    // comparison below throws the results away.
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
    }
    // A negative offset is sent as 0. An offset of 60 gives "offset=60&limit=30", and the keyword
    // is form-encoded, so "a b" is sent as "a%20b".
    const std::string path = "/api/search?q=" + UrlEncode(keyword) +
                             "&offset=" + std::to_string(std::max(offset, 0)) +
                             "&limit=" + std::to_string(kPageSize);
    std::vector<MusicSearchItem> found;
    if (std::optional<std::string> body = FetchJson(ServerUrl(host_, path), limits_, stop)) {
        if (auto items = ParseMusicSearchReply(*body, kPageSize))
            found = std::move(*items);
    }
    std::lock_guard lock(mutex_);
    // A search the user has moved past (stopped, or followed by a Reset) must not put its
    // results in front of the newer one's.
    if (stop.stop_requested() || generation != generation_)
        return;
    // found is empty after a failed fetch or parse, so a failed search replaces the earlier
    // results with an empty list.
    items_ = std::move(found);
}

int MusicSearch::Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(items_.size());
}

std::optional<MusicSearchItem> MusicSearch::Item(int index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
        return std::nullopt;
    return items_[static_cast<std::size_t>(index)];
}

std::string MusicSearch::GetUrl(std::string_view key, int kind, std::stop_token stop) {
    if (key.empty())
        return {};
    const std::string path = "/api/url?key=" + UrlEncode(key) + "&kind=" + std::to_string(kind);
    std::optional<std::string> body = FetchJson(ServerUrl(host_, path), limits_, stop);
    if (!body || stop.stop_requested())
        return {};
    return ParseMusicUrlReply(*body).value_or(std::string());
}

}  // namespace velmo
