/*
 * Decides what an address means for the player and whether a page is the product server's.
 * RouteShareNavigation classifies a link by its first five characters and its last two.
 * IsServerPage compares a page's scheme, host and port with those of the server address.
 */
#include "ui/share/ShareLinkRules.h"

#include <QUrl>

#include <algorithm>
#include <cctype>

#include "core/online/ServerAddress.h"
#include "core/online/SongLink.h"

namespace velmo {

namespace {

bool IsPlayerLink(std::string_view url) {
    constexpr std::string_view kScheme = "velmo";
    // Text shorter than five characters cannot hold the scheme, and std::equal below reads five
    // characters of url, so this check keeps that read in range.
    if (url.size() < kScheme.size())
        return false;
    // Only the page's side is lower-cased, so "VELMO" and "Velmo" both match the all-lower scheme.
    return std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char want, char got) {
        return want == std::tolower(static_cast<unsigned char>(got));
    });
}

QUrl ParsedUrl(std::string_view text) {
    return QUrl(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                QUrl::StrictMode);
}

}  // namespace

ShareNavigation RouteShareNavigation(std::string_view url) {
    ShareNavigation route;
    // Only one trailing slash is removed, so a link ending "PL/" is routed as one ending "PL".
    if (!url.empty() && url.back() == '/')
        url.remove_suffix(1);
    route.link = std::string(url);
    if (!IsPlayerLink(url))
        return route;
    // A player link has at least five characters here, so the type is always its last two.
    const std::string_view type = url.size() >= 2 ? url.substr(url.size() - 2) : url;
    switch (SongLinkTypeOf(type)) {
        case SongLinkType::Search:
            route.action = ShareNavigationAction::Search;
            route.keyword = SearchKeywordOf(url);
            break;
        case SongLinkType::Add:
            route.action = ShareNavigationAction::Add;
            break;
        case SongLinkType::Play:
            route.action = ShareNavigationAction::Play;
            break;
        case SongLinkType::Other:
            route.action = ShareNavigationAction::Ignore;
            break;
    }
    return route;
}

bool IsServerPage(std::string_view pageUrl, std::string_view serverHost) {
    const QUrl page = ParsedUrl(pageUrl);
    const QUrl server = ParsedUrl(ServerUrl(serverHost, "/"));
    // An unparsable page or server address, an empty server host or a page without a host never
    // counts as the server's.
    if (!page.isValid() || !server.isValid() || serverHost.empty() || page.host().isEmpty())
        return false;
    // QUrl gives scheme and host in lower case; a port left out is the scheme's own.
    constexpr int kHttpPort = 80;
    return page.scheme() == server.scheme() && page.host() == server.host() &&
           page.port(kHttpPort) == server.port(kHttpPort);
}

}  // namespace velmo
