// What the share window's page view does with each address it is about to open, and
// which pages' player links it obeys.

#include <gtest/gtest.h>

#include "core/online/SongLinkWriter.h"
#include "ui/share/ShareLinkGate.h"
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

TEST(ShareLinkRules, OnlyPagesOfTheServersSchemeHostAndPortAreItsPages) {
    const struct {
        const char* page;
        const char* server;
        bool its;
    } cases[] = {
        {"http://127.0.0.1:8080/index_sh.asp", "127.0.0.1:8080", true},
        {"HTTP://127.0.0.1:8080/hot?x=1#top", "127.0.0.1:8080", true},
        {"http://music.example/index_sh.asp", "music.example", true},
        {"http://MUSIC.example:80/", "music.example", true},
        {"http://127.0.0.1:8081/index_sh.asp", "127.0.0.1:8080", false},
        {"http://127.0.0.1/index_sh.asp", "127.0.0.1:8080", false},
        {"http://music.example:8080/", "music.example", false},
        {"https://127.0.0.1:8080/index_sh.asp", "127.0.0.1:8080", false},
        {"http://127.0.0.1.evil.example:8080/", "127.0.0.1:8080", false},
        {"http://127.0.0.1:8080@evil.example/", "127.0.0.1:8080", false},
        {"http://evil.example/?http://127.0.0.1:8080/", "127.0.0.1:8080", false},
        {"file:///index_sh.asp", "127.0.0.1:8080", false},
        {"data:text/html,<a href=velmo://x>", "127.0.0.1:8080", false},
        {"about:blank", "127.0.0.1:8080", false},
        {"", "127.0.0.1:8080", false},
        {"http://127.0.0.1:8080/", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsServerPage(c.page, c.server), c.its) << c.page << " on " << c.server;
}

class ShareLinkGateTest : public ::testing::Test {
  protected:
    static constexpr const char* kServer = "127.0.0.1:8080";
    static constexpr const char* kStartPage = "http://127.0.0.1:8080/index_sh.asp";

    ShareLinkGateTest() { gate.SetServerHost(kServer); }

    // Judges a link to play `address`, asked for by `from`, `ms` after the start.
    ShareLinkGate::Verdict Play(const std::string& address, const PageNavigation& from, int ms) {
        const std::string link =
            MakeSongLink(address, "Copper Rain", "Tin", "3", SongLinkType::Play);
        return gate.Judge(RouteShareNavigation(link), from, start + std::chrono::milliseconds(ms));
    }
    static PageNavigation Page(const char* pageUrl, bool mainFrame = true, bool redirect = false) {
        return {"", pageUrl, mainFrame, redirect};
    }

    ShareLinkGate gate;
    const ShareLinkGate::Clock::time_point start = ShareLinkGate::Clock::now();
};

TEST_F(ShareLinkGateTest, OtherPagesFramesAndRedirectsAreRefusedAndToldOncePerPage) {
    const char* evil = "http://127.0.0.1:9999/evil.html";
    EXPECT_EQ(Play("http://s/a.mp3", Page(evil), 0).notice, ShareLinkGate::kForeignPage);
    for (int i = 1; i < 20; ++i) {
        const ShareLinkGate::Verdict again = Play("http://s/a.mp3", Page(evil), i);
        EXPECT_FALSE(again.obey);
        EXPECT_EQ(again.notice, "");
    }
    const ShareLinkGate::Verdict frame = Play("http://s/a.mp3", Page(kStartPage, false), 30);
    EXPECT_FALSE(frame.obey);
    EXPECT_EQ(frame.notice, ShareLinkGate::kForeignPage);  // another page than the last told
    const ShareLinkGate::Verdict redirect =
        Play("http://s/a.mp3", Page(kStartPage, true, true), 40);
    EXPECT_FALSE(redirect.obey);
    EXPECT_EQ(redirect.notice, ShareLinkGate::kRedirected);
    EXPECT_EQ(Play("http://s/a.mp3", Page(kStartPage, true, true), 41).notice, "");
    // The server's own page still has its whole pace: refusals elsewhere did not use it.
    for (int i = 0; i < ShareLinkGate::kLinksPerSpan; ++i)
        EXPECT_TRUE(Play("http://s/a.mp3", Page(kStartPage), 50 + i).obey) << i;
}

TEST_F(ShareLinkGateTest, AFewLinksASecondTheRestDroppedWithOneNoticePerBurst) {
    int obeyed = 0;
    std::vector<std::string> notices;
    // 2000 links in 300 ms, as a page's script clicks them.
    for (int i = 0; i < 2000; ++i) {
        const ShareLinkGate::Verdict v = Play("http://s/a.mp3", Page(kStartPage), i * 300 / 2000);
        obeyed += v.obey;
        if (!v.notice.empty())
            notices.push_back(v.notice);
    }
    EXPECT_EQ(obeyed, ShareLinkGate::kLinksPerSpan);
    EXPECT_EQ(notices, std::vector<std::string>{ShareLinkGate::kTooMany});
    // A flood that goes on is still one burst, at the same pace.
    for (int ms = 300; ms < 5000; ms += 10) {
        const ShareLinkGate::Verdict v = Play("http://s/a.mp3", Page(kStartPage), ms);
        obeyed += v.obey;
        EXPECT_EQ(v.notice, "") << ms;
    }
    EXPECT_LE(obeyed, 5 * ShareLinkGate::kLinksPerSpan);
    // After a quiet span a person's clicks go through, and a new burst is told again.
    for (int i = 0; i < ShareLinkGate::kLinksPerSpan; ++i)
        EXPECT_TRUE(Play("http://s/a.mp3", Page(kStartPage), 7000 + i).obey);
    EXPECT_EQ(Play("http://s/a.mp3", Page(kStartPage), 7010).notice, ShareLinkGate::kTooMany);
}

TEST_F(ShareLinkGateTest, SongsOnTheServersPageMustBeOnTheNetwork) {
    int ms = 0;
    for (const char* local : {"/dev/zero", "file:///etc/passwd", "/tmp/velmo-fifo"}) {
        const ShareLinkGate::Verdict v = Play(local, Page(kStartPage), ms += 1000);
        EXPECT_FALSE(v.obey) << local;
        EXPECT_EQ(v.notice, ms == 1000 ? ShareLinkGate::kNotNetworkAddress : "") << local;
    }
    EXPECT_TRUE(Play("https://s/a.mp3", Page(kStartPage), ms += 1000).obey);
    // A search carries a keyword, not an address.
    EXPECT_TRUE(gate.Judge(RouteShareNavigation(MakeSearchLink("/dev/zero")), Page(kStartPage),
                           start + std::chrono::milliseconds(ms += 1000))
                    .obey);
}

}  // namespace
}  // namespace velmo
