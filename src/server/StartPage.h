#pragma once
// The start page the share window opens: hot songs, the newest songs, singers to search
// for and a search box, every song with play and add links in the player's link form.
// Laid out for the share window's 848-pixel-wide browser.

#include <cstdint>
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

// Text made safe to stand in HTML text or a quoted attribute.
std::string EscapeHtml(const std::string& text);

}  // namespace velmo::server
