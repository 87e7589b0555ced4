#pragma once
// The start page the share window opens: hot songs, the newest songs, singers to search
// for and a search box, every song with play and add links in the player's link form.
// Laid out for the share window's 848-pixel-wide browser.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/CatalogueStore.h"

namespace velmo::server {

struct StartPageContent {
    std::vector<SongRecord> hot;
    std::vector<SongRecord> newest;
    std::int64_t songCount = 0;
    std::string host;  // where the media addresses in the links point
};

std::string StartPageHtml(const StartPageContent& content);

// Rendered start pages kept for a second, one for each of the last few hosts they were
// asked under (their links name that host). Under load, the requests of that second
// share one page instead of each asking the catalogue again; a second is as stale as a
// page gets. Safe to use from every request thread.
class StartPageCache {
  public:
    static constexpr std::chrono::milliseconds kKeepFor{1000};
    static constexpr std::size_t kHosts = 4;

    // The page made for `host` less than kKeepFor ago, or null.
    std::shared_ptr<const std::string> Find(const std::string& host);
    // Keeps `html` as the page for `host` (in place of the oldest when kHosts are kept).
    std::shared_ptr<const std::string> Keep(const std::string& host, std::string html);

  private:
    struct Page {
        std::string host;
        std::chrono::steady_clock::time_point made;
        std::shared_ptr<const std::string> html;
    };
    std::mutex mutex_;
    std::vector<Page> pages_;
};

// Text made safe to stand in HTML text or a quoted attribute.
std::string EscapeHtml(const std::string& text);

}  // namespace velmo::server
