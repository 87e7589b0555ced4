// The main window's online side against a real velmo-server on an ephemeral port (and a
// staged server where a fault is needed): the check at start, random music, song links,
// the play report and the cache of a played network song.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "core/audio/TAudioEngine.h"
#include "core/base/Files.h"
#include "core/online/SongLinkWriter.h"
#include "mainwindow/MainWindowFixture.h"
#include "net/LocalServers.h"
#include "server/ServerFixture.h"
#include "support/ToneWav.h"
#include "ui/controls/TDDButton.h"
#include "ui/controls/TDDLinkLabel.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/windows/MainOnline.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TQorShare.h"

namespace velmo::test {

namespace {

using server::test::kFixtureSongs;
using server::test::ServerFixture;
constexpr const char* kNoServer = "127.0.0.1:1";

class MainWindowOnlineTest : public MainWindowTest {
  protected:
    void TearDown() override {
        MainWindowTest::TearDown();
        ::setenv("VELMO_SERVER", kNoServer, 1);
    }
    // Opens the window as the process entry does, talking to `host`; the start page is
    // recorded instead of loaded (no web engine in these tests).
    void OpenWithServer(const std::string& host) {
        ::setenv("VELMO_SERVER", host.c_str(), 1);
        MainWindowContext context;
        context.mainThread = main.get();
        context.workers = workers.get();
        context.executablePath = VELMO_PROGRAM_DIR "/velmo";
        context.documentsFolder = dir.file("docs");
        context.showStartPage = [this](const std::string& url) { startPages.push_back(url); };
        window = std::make_unique<TQorMain>(context);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(WaitFor([this] { return window->Online().UpdateCheckFinished(); }));
    }
    TDDPlaylistItems& Items() { return window->plst_list->Items(); }
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (int i = 0; i < Items().Count(); ++i)
            captions.push_back(Items().Items(i)->Caption);
        return captions;
    }
    std::string Status() const { return window->lbl_stack->text().toStdString(); }
    // Adds tone files and waits for their tags (whose end puts the status line back).
    void AddTones(const std::vector<std::string>& names) {
        window->AppendLocalFiles(Tones(names), false);
        ASSERT_TRUE(WaitFor([this] { return !window->ReadingTags(); }));
    }
    // Presses btn_rndlist and waits for the list's reply to be handled.
    void RandomMusic() {
        // The panel's link runs the same command and opens no web page besides.
        EXPECT_EQ(window->lbl_rnd->URL(), "");
        window->btn_rndlist->OnClick(window->btn_rndlist);
        ASSERT_TRUE(window->Online().RandomMusicRunning());
        ASSERT_TRUE(WaitFor([this] { return !window->Online().RandomMusicRunning(); }));
    }

    std::vector<std::string> startPages;
};

}  // namespace

TEST_F(MainWindowOnlineTest, ReachableServerSwitchesTheOnlineSideOn) {
    ServerFixture server;
    OpenWithServer(server.host());
    EXPECT_TRUE(window->Values().ServerReachable);
    ASSERT_TRUE(WaitFor([this] { return !startPages.empty(); }));
    EXPECT_EQ(startPages, std::vector<std::string>{"http://" + server.host() + "/index_sh.asp"});
    // The fixture publishes a newer version, but without a signature: nothing is offered.
    EXPECT_TRUE(window->Online().LastCheck().reachable);
    EXPECT_FALSE(window->Online().LastCheck().updateAvailable);
}

TEST_F(MainWindowOnlineTest, WithoutServerEverythingOnlineStaysOff) {
    OpenWithServer(kNoServer);
    EXPECT_FALSE(window->Values().ServerReachable);
    EXPECT_TRUE(startPages.empty());
    // A network song played now sends no report anywhere, and random music says why it
    // brought nothing.
    AddTones({"mine.wav"});
    RandomMusic();
    EXPECT_EQ(Captions(), std::vector<std::string>{"mine - "});
    EXPECT_NE(Status().find("连不上音乐服务器"), std::string::npos) << Status();
}

TEST_F(MainWindowOnlineTest, RandomMusicReplacesThePlaylistPlaysItReportsAndCachesIt) {
    ServerFixture server;
    OpenWithServer(server.host());
    AddTones({"mine.wav"});
    RandomMusic();

    ASSERT_GE(Items().Count(), 1);
    for (int i = 0; i < Items().Count(); ++i) {
        EXPECT_NE(Items().Items(i)->Caption, "mine - ");
        EXPECT_TRUE(Items().Items(i)->ISURL);
    }
    EXPECT_EQ(window->plst_list->CurrentItem(), 0);
    EXPECT_TRUE(window->plst_list->isVisible());
    const TPlaylistItemId first = Items().Items(0)->Id();
    const std::string caption = Items().Items(0)->Caption;
    ASSERT_TRUE(WaitFor([this] { return State() == TAudioEngine::kPlaying; }));

    // The play report reached the server, naming the song's address.
    ASSERT_TRUE(WaitFor([&] { return server.store().PlayCount() == 1; }));
    std::int64_t plays = 0;
    for (const auto& song : kFixtureSongs)
        plays += server.store().SongById(server.IdOf(song.title))->plays;
    EXPECT_EQ(plays, 1);

    // The whole song arrived: the entry now plays from the music folder.
    const std::string cached = window->Values().MusicFolder + caption + ".mp3";
    ASSERT_TRUE(WaitFor([&] { return !Items().Items(Items().IndexOfId(first))->ISURL; }));
    EXPECT_EQ(Items().Items(Items().IndexOfId(first))->FileName, cached);
    EXPECT_TRUE(FileExists(cached));
    EXPECT_FALSE(FileExists(window->Values().MusicFolder + "_temp._mp"));
}

TEST_F(MainWindowOnlineTest, FailedRandomMusicKeepsThePlaylistAndSaysSo) {
    TestHttpServer staged;
    std::string answer;
    int status = 200;
    staged.server().Get("/soft/update.xml", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<tarsel/>", "text/xml");
    });
    staged.server().Get("/mpost/rndmusic.asp",
                        [&](const httplib::Request&, httplib::Response& res) {
                            res.status = status;
                            res.set_content(answer, "text/xml");
                        });
    staged.start();
    OpenWithServer(staged.host());
    AddTones({"one.wav", "two.wav"});
    const struct {
        int status;
        const char* answer;
        const char* told;
    } cases[] = {
        {500, "<html>Internal Server Error</html>", "HTTP 500"},
        {200, "<music></music>", "没有给出歌曲"},
        {200, "<html><body>a proxy's page</body></html>", "没有给出歌曲"},
        // The server may name songs on the network only, never a local file.
        {200, "<music><rlist url=\"velmo://L2Rldi96ZXJvfGF8Yg==|1\"/></music>", "没有给出歌曲"},
    };
    for (const auto& c : cases) {
        status = c.status;
        answer = c.answer;
        RandomMusic();
        EXPECT_EQ(Captions(), (std::vector<std::string>{"one - ", "two - "})) << c.answer;
        EXPECT_NE(Status().find(c.told), std::string::npos) << Status();
        EXPECT_NE(Status().find("播放列表没有改变"), std::string::npos) << Status();
    }
}

TEST_F(MainWindowOnlineTest, SongLinksFromTheShareWindow) {
    ServerFixture server;
    OpenWithServer(server.host());
    TQorShare& share = *window->Share();
    const std::string address =
        "http://" + server.host() + "/media/" + std::to_string(server.IdOf("Copper Rain"));

    // Added without playing; a link without an artist still gets " - ".
    EXPECT_EQ(share.HandleLink(MakeSongLink(address, "Copper Rain", "", "17", SongLinkType::Add)),
              "17");
    EXPECT_EQ(Captions(), std::vector<std::string>{"Copper Rain - "});
    EXPECT_TRUE(Items().Items(0)->ISURL);
    EXPECT_TRUE(window->plst_list->isVisible());
    EXPECT_EQ(State(), TAudioEngine::kStopped);

    // "PL" makes the new entry current and plays it.
    share.HandleLink(
        MakeSongLink(address, "Copper Rain", "The Tin Orchard", "18", SongLinkType::Play));
    EXPECT_EQ(window->plst_list->CurrentItem(), 1);
    ASSERT_TRUE(WaitFor([this] { return State() == TAudioEngine::kPlaying; }));

    // A found song keeps its album; one without an address is refused with a reason.
    share.AddSong({address, "Copper Rain", "The Tin Orchard", "Small Weather"}, false);
    ASSERT_EQ(Items().Count(), 3);
    EXPECT_EQ(Items().Items(2)->Alum, "Small Weather");
    share.AddSong({"", "Nothing", "Nobody", ""}, true);
    EXPECT_EQ(Items().Count(), 3);
    EXPECT_NE(Status().find("没有取到这首歌的播放地址"), std::string::npos) << Status();
    share.AddSong({"/dev/zero", "Zero", "Nobody", ""}, true);
    EXPECT_EQ(Items().Count(), 3);
    EXPECT_NE(Status().find("不是网络地址"), std::string::npos) << Status();
}

TEST_F(MainWindowOnlineTest, ReportOfANetworkSongAndADownloadCutShort) {
    // The server announces more bytes than it sends, then drops the connection.
    const std::string wav = ToneWav(0.3);
    TestHttpServer staged;
    staged.server().Get("/soft/update.xml", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<tarsel/>", "text/xml");
    });
    staged.server().Get("/short.wav", [&wav](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(wav.size() + 4096, "audio/wav",
                                 [&wav](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (offset < wav.size())
                                         sink.write(wav.data() + offset, wav.size() - offset);
                                     return offset < wav.size();
                                 });
    });
    staged.server().Post("/mpost/mp3down.asp", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    staged.start();
    OpenWithServer(staged.host());
    const std::string address = staged.url("/short.wav");
    window->Share()->HandleLink(MakeSongLink(address, "月光 & Co", "林", "5", SongLinkType::Play));
    ASSERT_TRUE(WaitFor([this] { return State() == TAudioEngine::kPlaying; }));

    // The report names the song in the server's encoding, form-encoded byte by byte. (The
    // lyric lookup may post its own report first.)
    auto report = [&staged]() -> std::string {
        for (const SeenRequest& r : staged.requests())
            if (r.method == "POST" && r.target == "/mpost/mp3down.asp")
                return r.body;
        return {};
    };
    ASSERT_TRUE(WaitFor([&] { return !report().empty(); }));
    EXPECT_EQ(report(), "t=%D4%C2%B9%E2%20%26%20Co&s=%C1%D6&a=&b=" +
                            std::to_string(window->Engine().Bitrate()) +
                            "&u=http%3A%2F%2F127%2E0%2E0%2E1%3A" +
                            staged.host().substr(staged.host().find(':') + 1) + "%2Fshort%2Ewav");

    // The song ends without its last bytes: the entry stays a network one, and the
    // partial download is all the music folder holds of it.
    const std::string folder = window->Values().MusicFolder;
    ASSERT_TRUE(WaitFor([this] { return State() != TAudioEngine::kPlaying; }));
    QTest::qWait(200);
    EXPECT_TRUE(Items().Items(0)->ISURL);
    EXPECT_EQ(Items().Items(0)->FileName, address);
    EXPECT_FALSE(FileExists(folder + "月光 & Co - 林.mp3"));
    EXPECT_TRUE(FileExists(folder + "_temp._mp"));
}

}  // namespace velmo::test
