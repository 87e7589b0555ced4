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

#include <cstdlib>

#include "core/online/ServerAddress.h"
#include "core/online/SongLink.h"
#include "share/ShareWindowFixture.h"
#include "ui/controls/TDDButton.h"
#include "ui/share/PageView.h"
#include "ui/share/ShareBrowser.h"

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
