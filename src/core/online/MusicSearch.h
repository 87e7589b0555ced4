#pragma once
// The catalogue search the share window lists results from: one object for the whole
// run, asked by the search worker (Search, Count), the main thread (Reset, Item) and the
// address worker (GetUrl), possibly at the same time. It talks to the product server's
// JSON API (/api/search and /api/url); the results of the last search are kept under a
// lock and handed out as copies, so a reader never sees a list that is being replaced.

#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/HttpClient.h"

namespace velmo {

// One search result. Texts are UTF-8 as the server sends them; `key` and `kind` go back
// to GetUrl unchanged.
struct MusicSearchItem {
    std::string title, singer, album, key, size;
    std::int32_t speed = 0, kind = 0;
};

class MusicSearch {
  public:
    // Results per page the player asks for; page n starts at offset n * kPageSize.
    static constexpr int kPageSize = 30;

    // `serverHost` as ResolveServerHost gives it ("127.0.0.1:8080"); `limits` bound every
    // request, the same as the lyric sources' (tests shorten them).
    explicit MusicSearch(std::string serverHost, HttpOptions limits = {});
    MusicSearch(const MusicSearch&) = delete;
    MusicSearch& operator=(const MusicSearch&) = delete;

    // Forgets the last results. A Search still running from before the Reset keeps
    // nothing of what it finds.
    void Reset();
    // Asks for up to kPageSize results for `keyword` (the search box's text, UTF-8)
    // starting at `offset`; `reserved` is accepted and ignored. Blocks (call it on a
    // worker). A failed request or a reply that cannot be read leaves no results; a stop
    // request abandons the request at once and keeps nothing.
    void Search(std::string_view keyword, int reserved, int offset, std::stop_token stop = {});
    // Number of results the last search kept (0 when none).
    int Count() const;
    // A copy of result `index`; nullopt when there is no such result.
    std::optional<MusicSearchItem> Item(int index) const;
    // The stream address of the song `key`; empty when the request fails, the song is
    // unknown, the reply cannot be read or `stop` fires. Blocks (call it on a worker).
    std::string GetUrl(std::string_view key, int kind, std::stop_token stop = {});

  private:
    std::string host_;
    HttpOptions limits_;
    mutable std::mutex mutex_;
    std::vector<MusicSearchItem> items_;
    // Counts Resets, so that a search that began before one cannot store its results.
    std::uint64_t generation_ = 0;
};

}  // namespace velmo
