// What the share window's page view does with each address it is about to open.

#include <gtest/gtest.h>

#include "core/online/SongLinkWriter.h"
#include "ui/share/ShareLinkRules.h"

namespace velmo {
namespace {

using Action = ShareNavigationAction;

TEST(ShareLinkRules, PlayerLinksAreTakenByTheirLastTwoLettersExactly) {
    const std::string add =
        MakeSongLink("http://h/media/3", "Copper Rain", "Tin", "3", SongLinkType::Add);
    const std::string play =
        MakeSongLink("http://h/media/3", "Copper Rain", "Tin", "3", SongLinkType::Play);
    struct Case {
        std::string url;
        Action action;
        std::string link;
    } cases[] = {
        {add, Action::Add, add},
        {play, Action::Play, play},
        // The browser may add a "/": it is not part of the link.
        {play + "/", Action::Play, play},
        // The scheme in any case, the type letters exactly.
        {"VELMO://" + play.substr(8), Action::Play, "VELMO://" + play.substr(8)},
        {play.substr(0, play.size() - 2) + "pl", Action::Ignore, ""},
        {play.substr(0, play.size() - 2) + "Pl", Action::Ignore, ""},
        {play.substr(0, play.size() - 2) + "XX", Action::Ignore, ""},
        {"velmo", Action::Ignore, ""},
        {"velm", Action::Navigate, ""},
        {"http://127.0.0.1:8080/index_sh.asp", Action::Navigate, ""},
        {"http://example.org/velmo://x|1PL", Action::Navigate, ""},
        {"about:blank", Action::Navigate, ""},
        {"", Action::Navigate, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const ShareNavigation route = RouteShareNavigation(c.url);
        EXPECT_EQ(route.action, c.action);
        if (!c.link.empty()) {
            EXPECT_EQ(route.link, c.link);
        }
    }
}

TEST(ShareLinkRules, SearchLinkCarriesItsKeyword) {
    for (const std::string keyword : {"林小雨", "Paper Lanterns", "a+b & c|d"}) {
        SCOPED_TRACE(keyword);
        const ShareNavigation route = RouteShareNavigation(MakeSearchLink(keyword) + "/");
        EXPECT_EQ(route.action, Action::Search);
        EXPECT_EQ(route.keyword, keyword);
    }
}

}  // namespace
}  // namespace velmo
