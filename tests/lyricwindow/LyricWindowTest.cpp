// Lyrics in the running player: a track's own lyric file shows when it starts, the
// lyric window's buttons, and the search dialog listing, downloading and saving from a
// local stand-in for the lyric database.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <thread>

#include "core/audio/TAudioEngine.h"
#include "core/base/Files.h"
#include "mainwindow/MainWindowFixture.h"
#include "net/LocalServers.h"
#include "ui/controls/TDDButton.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/lyrics/TDDLrcShow.h"
#include "ui/lyrics/TQorSlrc.h"
#include "ui/windows/MainLyrics.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"

namespace velmo::test {
namespace {

constexpr char kSibling[] = "[00:00.10]窗外的雨\r\n[00:00.60]落在旧站台\r\n";

class LyricWindowTest : public MainWindowTest {
  protected:
    void SetUp() override {
        BypassProxiesForLocalhost();
        lrclib.server().Get(
            "/api/get", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        lrclib.server().Get("/api/search", [this](const httplib::Request& req,
                                                  httplib::Response& res) {
            while (holdSearch.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (req.has_param("q") && req.get_param_value("q").starts_with("无题"))
                res.set_content(R"([{"id":1,"trackName":"无题","artistName":"甲","albumName":"一",
                                     "syncedLyrics":"[00:00.20]第一首"},
                                    {"id":2,"trackName":"无题","artistName":"乙","albumName":"二",
                                     "plainLyrics":"第二首的歌词"}])",
                                "application/json");
            else
                res.set_content("[]", "application/json");
        });
        lrclib.start();
        ::setenv("VELMO_LRCLIB", ("http://" + lrclib.host()).c_str(), 1);
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        holdSearch = false;
        MainWindowTest::TearDown();
        ::unsetenv("VELMO_LRCLIB");
    }
    TDDLrcShow& Display() { return *window->Lrc()->lrcshw_min; }

    TestHttpServer lrclib;
    std::atomic<bool> holdSearch{false};
};

TEST_F(LyricWindowTest, ATrackWithItsOwnLyricFileShowsItWhenItStarts) {
    Open();
    const std::string song = Tones({"雨.wav"}, 1.5)[0];
    dir.write("music/雨.lrc",
              std::string("\xEF\xBB\xBF") + "[00:00.10]窗外的雨\n[00:00.60]落在旧站台");
    window->HandOnArguments({song});
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    ASSERT_TRUE(WaitFor([&] { return Display().Lrc() == kSibling; }));
    EXPECT_GT(Display().LengthTime(), 1000);
    EXPECT_TRUE(WaitFor([&] { return Display().LrcCurrText() == "落在旧站台"; }));
    EXPECT_TRUE(lrclib.requests().empty()) << "a local lyric needs no network";

    // The offset buttons move the lyric by half a second each.
    TQorLrc& lrc = *window->Lrc();
    for (int i = 0; i < 3; ++i)
        lrc.btn_b5->OnClick(lrc.btn_b5);
    EXPECT_EQ(Display().LrcOffset(), -1500);
    lrc.btn_f5->OnClick(lrc.btn_f5);
    EXPECT_EQ(Display().LrcOffset(), -1000);
}

TEST_F(LyricWindowTest, SearchDialogListsDownloadsShowsAndSaves) {
    Open();
    const std::string song = Tones({"无题.wav"}, 3.0)[0];
    window->HandOnArguments({song});
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    // The automatic lookup asks the stand-in and takes the best hit.
    ASSERT_TRUE(WaitFor([&] { return Display().Lrc() == "[00:00.20]第一首\r\n"; }));
    const std::string saved = dir.file("data/lrc/无题 .lrc");
    EXPECT_EQ(ReadFileBytes(saved), "[00:00.20]第一首\r\n");

    window->Lrc()->btn_Slrc->OnClick(window->Lrc()->btn_Slrc);
    TQorSlrc* dialog = window->Lyrics().SearchDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->edt_Title->text(), "无题");
    dialog->edt_Singer->setText("");
    // Enter starts the search: it is the dialog's default button.
    QTest::keyClick(dialog->edt_Title, Qt::Key_Return);
    EXPECT_EQ(dialog->btn_S->text(), "停止");
    ASSERT_TRUE(WaitFor([&] { return !dialog->Searching(); }));
    EXPECT_EQ(dialog->btn_S->text(), "搜索");
    ASSERT_EQ(dialog->lv_1->topLevelItemCount(), 2) << dialog->StatusText().toStdString();
    EXPECT_EQ(dialog->lv_1->topLevelItem(1)->text(0), "2");
    EXPECT_EQ(dialog->lv_1->topLevelItem(1)->text(2), "乙 ");

    dialog->btn_downClick();  // nothing selected: nothing happens
    EXPECT_FALSE(dialog->Downloading());
    dialog->lv_1->setCurrentItem(dialog->lv_1->topLevelItem(1));
    dialog->btn_downClick();
    EXPECT_EQ(dialog->btn_down->text(), "停止下载");
    ASSERT_TRUE(WaitFor([&] { return !dialog->Downloading(); }));
    EXPECT_EQ(dialog->btn_down->text(), "下载歌词");
    EXPECT_EQ(Display().Lrc(), "第二首的歌词\r\n");
    // Saved under the playing entry's title and artist, whatever the fields said.
    EXPECT_EQ(ReadFileBytes(saved), "第二首的歌词\r\n");
    // A plain lyric is kept, and the user learns why it does not scroll.
    EXPECT_TRUE(dialog->StatusText().contains("没有时间标签")) << dialog->StatusText().toStdString();
}

TEST_F(LyricWindowTest, ClosingTheDialogDuringASearchLeavesNothingBehind) {
    Open();
    window->OpenLyricSearch();
    QPointer<TQorSlrc> dialog = window->Lyrics().SearchDialog();
    ASSERT_TRUE(dialog);
    dialog->edt_Title->setText("无题");
    holdSearch = true;
    dialog->btn_SClick();
    ASSERT_TRUE(dialog->Searching());
    dialog->close();  // deleted on close
    ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); }));
    holdSearch = false;
    EXPECT_TRUE(WaitFor([&] { return workers->running() == 0; }));
    EXPECT_EQ(window->Lyrics().SearchDialog(), nullptr);
    // A new dialog starts fresh.
    window->OpenLyricSearch();
    EXPECT_NE(window->Lyrics().SearchDialog(), nullptr);
}

}  // namespace
}  // namespace velmo::test
