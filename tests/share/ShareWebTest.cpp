// The share window as the user meets it: the page view, loaded from the web view module
// after the application exists as in the player, loads the start page from a real
// velmo-server, and a click on a song's play link reaches the link handler. One test: the
// web engine takes seconds to start.

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QUrl>
#include <QVariant>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "core/online/ServerAddress.h"
#include "core/online/SongLink.h"
#include "core/online/SongLinkWriter.h"
#include "net/LocalServers.h"
#include "share/ShareWindowFixture.h"
#include "ui/controls/TDDButton.h"
#include "ui/share/PageView.h"
#include "ui/share/ShareBrowser.h"
#include "ui/share/ShareLinkGate.h"

namespace velmo::test {
namespace {

using ShareWebTest = ShareWindowFixture;

TEST_F(ShareWebTest, TheStartPageLoadsAndASongLinkClickPlaysTheSong) {
    EXPECT_FALSE(share->Minweb->Created());  // nothing of the web engine before it is needed
    int loads = 0;
    bool loadedOk = false;
    share->Minweb->OnLoadFinished = [&](bool ok) {
        ++loads;
        loadedOk = ok;
    };
    share->OpenStartPage(ServerUrl(server_->host(), "/index_sh.asp"));
    share->show();
    ASSERT_TRUE(PumpUntil([&] { return loads > 0; }, 60'000));
    ASSERT_TRUE(loadedOk);

    PageView& page = *share->Minweb->View();
    QString agent;
    page.RunScript("navigator.userAgent", [&](const QVariant& v) { agent = v.toString(); });
    ASSERT_TRUE(PumpUntil([&] { return !agent.isEmpty(); }));
    EXPECT_EQ(agent, "DIVEZUROD");

    // The link handler gives back the link's id, as the main window's does; the hit is
    // reported after it returns.
    std::int64_t hitsBefore = -1;
    share->HandleLink = [&](const std::string& link) {
        links.push_back(link);
        const std::string id = ParseSongLink(link).id;
        hitsBefore = server_->store().SongById(std::stoll(id))->hits;
        return id;
    };
    page.RunScript("document.querySelector('a.play').click()", {});
    ASSERT_TRUE(PumpUntil([&] { return !links.empty(); }));
    const SongLink link = ParseSongLink(links[0]);
    EXPECT_EQ(link.type, SongLinkType::Play);
    const std::optional<server::SongRecord> song = server_->store().SongById(std::stoll(link.id));
    ASSERT_TRUE(song.has_value());
    EXPECT_EQ(link.title, song->title);
    EXPECT_EQ(link.artist, song->singer);
    EXPECT_EQ(saves, 1);
    ASSERT_TRUE(
        PumpUntil([&] { return server_->store().SongById(song->id)->hits == hitsBefore + 1; }));

    // A singer's search link, and the page's own search box, whose script sets the address.
    page.RunScript("document.querySelector('td.s a').click()", {});
    ASSERT_TRUE(PumpUntil([&] { return share->edt_search->text().toStdString() == song->singer; }));
    page.RunScript("document.forms[0].q.value = '月光 河'; velmoSearch(document.forms[0])", {});
    ASSERT_TRUE(PumpUntil([&] { return share->edt_search->text() == "月光 河"; }));
    EXPECT_EQ(links.size(), 1u);

    // The player's link never became a page: the start page is still there.
    EXPECT_EQ(QUrl(QString::fromStdString(page.Url())).path(), "/index_sh.asp");
}

// A page whose script, once loaded, clicks every link of class "song" (no user involved)
// and, when given, holds a frame.
std::string ClickingPage(const std::vector<std::string>& links, const std::string& frame = "") {
    std::string html = "<!doctype html><html><body>";
    for (const std::string& link : links)
        html += "<a class=\"song\" href=\"" + link + "\">song</a>\n";
    if (!frame.empty())
        html += "<iframe src=\"" + frame + "\"></iframe>";
    html +=
        "<script>window.addEventListener('load', function () {"
        "document.querySelectorAll('a.song').forEach(function (a) { a.click(); });"
        "});</script></body></html>";
    return html;
}

void ServePage(TestHttpServer& server, const std::string& path, const std::string& html) {
    server.server().Get(path, [html](const httplib::Request&, httplib::Response& res) {
        res.set_content(html, "text/html; charset=utf-8");
    });
}

std::string PlayLink(const std::string& address, int id) {
    return MakeSongLink(address, "Song " + std::to_string(id), "Someone", std::to_string(id),
                        SongLinkType::Play);
}

class ShareWebAttackTest : public ShareWebTest {
  protected:
    // Opens `url` and waits until the page has loaded and `notice` was told.
    void OpenAndWaitFor(const std::string& url, const char* notice) {
        int loads = 0;
        share->Minweb->OnLoadFinished = [&](bool) { ++loads; };
        share->OpenStartPage(url);
        share->show();
        ASSERT_TRUE(PumpUntil([&] { return loads > 0; }, 60'000));
        ASSERT_TRUE(PumpUntil([&] { return Told(notice) > 0; })) << "never told: " << notice;
        // Whatever the page sent has arrived by now.
        PumpUntil([] { return false; }, 1500);
        share->Minweb->OnLoadFinished = nullptr;
    }
    int Told(const char* notice) const {
        return static_cast<int>(std::count(told.begin(), told.end(), notice));
    }
};

// The configured server is the fixture's velmo-server; the page comes from another port.
TEST_F(ShareWebAttackTest, APageOfAnotherServerAddsAndPlaysNothing) {
    TestHttpServer other;
    std::vector<std::string> songs;
    for (int i = 0; i < 20; ++i)
        songs.push_back(PlayLink("http://" + serverHost + "/media/1", i));
    ServePage(other, "/evil.html", ClickingPage(songs));
    other.start();

    OpenAndWaitFor(other.url("/evil.html"), ShareLinkGate::kForeignPage);
    EXPECT_TRUE(links.empty());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(Told(ShareLinkGate::kForeignPage), 1);
}

// Here the configured server itself serves a page whose script clicks links carrying local
// files, then a burst of songs, and holds a frame that clicks a song of its own.
TEST_F(ShareWebAttackTest, TheServersOwnPageCannotAddLocalFilesNorFloodThePlayer) {
    TestHttpServer configured;
    std::vector<std::string> songs = {PlayLink("/dev/zero", 1), PlayLink("file:///etc/passwd", 2)};
    for (int i = 0; i < 50; ++i)
        songs.push_back(PlayLink("http://127.0.0.1:1/" + std::to_string(i) + ".mp3", 10 + i));
    ServePage(configured, "/index_sh.asp", ClickingPage(songs, "/frame.html"));
    ServePage(configured, "/frame.html", ClickingPage({PlayLink("http://127.0.0.1:1/f.mp3", 99)}));
    configured.start();
    Connect(configured.host());

    OpenAndWaitFor(configured.url("/index_sh.asp"), ShareLinkGate::kNotNetworkAddress);
    PumpUntil(
        [&] { return Told(ShareLinkGate::kTooMany) > 0 && Told(ShareLinkGate::kForeignPage) > 0; });
    for (const std::string& link : links) {
        const std::string address = ParseSongLink(link).address;
        EXPECT_TRUE(address.starts_with("http://127.0.0.1:1/")) << address;
        EXPECT_NE(address, "http://127.0.0.1:1/f.mp3");  // the frame's
    }
    EXPECT_LE(links.size(), static_cast<std::size_t>(ShareLinkGate::kLinksPerSpan));
    EXPECT_EQ(saves, static_cast<int>(links.size()));
    EXPECT_EQ(Told(ShareLinkGate::kNotNetworkAddress), 1);
    EXPECT_EQ(Told(ShareLinkGate::kTooMany), 1);
    EXPECT_EQ(Told(ShareLinkGate::kForeignPage), 1);  // the frame's
    EXPECT_LE(Told(ShareLinkGate::kRedirected), 1);   // a click while loading is a redirect
}

TEST_F(ShareWebTest, MaximisingKeepsToTheWorkAreaAndClosingHidesAndTellsTheMainWindow) {
    int closed = 0;
    share->OnClosed = [&] { ++closed; };
    share->show();
    ASSERT_TRUE(PumpUntil([&] { return share->isVisible(); }));
    EXPECT_TRUE(share->Minweb->Created());  // the first showing starts the web engine

    share->btn_max->OnClick(share->btn_max);
    ASSERT_TRUE(PumpUntil([&] { return share->isMaximized(); }));
    EXPECT_EQ(share->maximumHeight(), share->screen()->availableGeometry().height());
    share->btn_max->OnClick(share->btn_max);
    ASSERT_TRUE(PumpUntil([&] { return !share->isMaximized(); }));

    share->btn_close->OnClick(share->btn_close);
    EXPECT_FALSE(share->isVisible());
    EXPECT_EQ(closed, 1);
}

// For root the web engine would end the whole process rather than start unsandboxed: the
// page view then stays uncreated and says why, and the player goes on.
TEST(ShareBrowserAsRoot, SaysWhyInsteadOfStartingTheEngine) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root meets the sandbox refusal";
    const std::string disabled = std::getenv("QTWEBENGINE_DISABLE_SANDBOX")
                                     ? std::getenv("QTWEBENGINE_DISABLE_SANDBOX")
                                     : "";
    ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const std::string savedFlags = flags ? flags : "";
    ::unsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    ShareBrowser browser;
    EXPECT_FALSE(browser.Create());
    browser.Navigate("http://127.0.0.1:1/index_sh.asp");
    EXPECT_FALSE(browser.Created());
    const QList<QLabel*> labels = browser.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    // It says how to run it: as a normal user, or with the variable.
    EXPECT_TRUE(labels[0]->text().contains("普通用户")) << labels[0]->text().toStdString();
    EXPECT_TRUE(labels[0]->text().contains("QTWEBENGINE_DISABLE_SANDBOX=1"));
    if (!disabled.empty())
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", disabled.c_str(), 1);
    if (flags)
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", savedFlags.c_str(), 1);
}

}  // namespace
}  // namespace velmo::test
