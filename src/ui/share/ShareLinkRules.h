#pragma once
// What the share window's page view does with an address it is about to open: the
// player's own links are taken out of the browser and acted on, everything else opens as
// a web page. Pure, so the rules are tested without a browser.

#include <string>
#include <string_view>

namespace velmo {

enum class ShareNavigationAction {
    Navigate,  // an ordinary address: the browser opens it
    Ignore,    // a player link of no known type: cancelled, nothing happens
    Search,    // "SH": the keyword goes into the search box and a search runs
    Add,       // "AL": the song is added to the playlist
    Play,      // "PL": the song is added and played
};

struct ShareNavigation {
    ShareNavigationAction action = ShareNavigationAction::Navigate;
    // The address without a trailing "/", as the link handler takes it.
    std::string link;
    // For Search: the keyword the link carries (UTF-8).
    std::string keyword;
};

// A link is the player's when its first five characters are "velmo" in any letter case;
// its type is then its last two characters, compared exactly ("pl" is not "PL").
ShareNavigation RouteShareNavigation(std::string_view url);

// Whether `pageUrl` is a page of the product web server at `serverHost` ("host" or
// "host:port", reached over http as every request to it is): the same scheme, host and
// port (80 when none is written). Nothing else may speak for the player.
bool IsServerPage(std::string_view pageUrl, std::string_view serverHost);

}  // namespace velmo
