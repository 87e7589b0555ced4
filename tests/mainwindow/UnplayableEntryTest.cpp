// Entries that cannot be played, in the real window: the status line says why, the row is
// greyed, the next entry plays, a pipe never blocks the window, and the end of the list
// leaves the window stopped.

#include <sys/stat.h>

#include <QLabel>
#include <QTest>

#include "core/audio/TAudioEngine.h"
#include "core/player/PlayerController.h"
#include "mainwindow/MainWindowFixture.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/controls/TScrollText.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/windows/TQorMain.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// How far the row's most contrasting pixel is from the row's background colour (the
// pixel at its left edge): the strength of its text.
int TextContrast(const QImage& list, const QRect& row) {
    const QColor back = list.pixelColor(row.left(), row.top());
    int most = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) {
            const QColor c = list.pixelColor(x, y);
            most =
                std::max(most, std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) +
                                   std::abs(c.blue() - back.blue()));
        }
    return most;
}

QRect RowRect(TDDPlaylist& list, int index) {
    const TRect r = list.ItemRect(index);
    return QRect(r.Left, r.Top, r.Width(), r.Height()).intersected(list.rect());
}

}  // namespace

TEST_F(MainWindowTest, AnEntryThatCannotBePlayedSaysWhyIsGreyedAndTheNextPlays) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::string status;
    } cases[] = {
        {"missing.mp3", [](const std::string&) {}, "文件不存在：missing.mp3"},
        {"empty.mp3", [this](const std::string&) { dir.write("music/empty.mp3", ""); },
         "文件是空的：empty.mp3"},
        {"damaged.mp3",
         [this](const std::string&) { dir.write("music/damaged.mp3", std::string(5000, '\x33')); },
         "不是音频文件或已损坏：damaged.mp3"},
        {"folder.mp3", [](const std::string& p) { ::mkdir(p.c_str(), 0700); },
         "不是音频文件（是文件夹或设备）：folder.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        const std::vector<std::string> good = Tones({"good.wav", "other.wav"}, 2.0);
        const std::string bad = dir.file(std::string("music/") + c.name);
        c.make(bad);
        std::vector<int> states;
        auto forward = window->Engine().OnStateChange;
        window->Engine().OnStateChange = [&](int s) {
            states.push_back(s);
            forward(s);
        };
        window->ChooseFiles = [&](const QString&) {
            return QStringList{QString::fromStdString(bad), QString::fromStdString(good[0]),
                               QString::fromStdString(good[1])};
        };
        window->AddFilesFromDialog();
        window->plst_list->SetCurrentItem(0);
        window->WMCMDPLAY(16, 0);
        ASSERT_TRUE(WaitFor([&] { return window->plst_list->Items().Items(0)->PlayFailed; }));
        EXPECT_EQ(window->lbl_stack->text().toStdString(), c.status);
        EXPECT_FALSE(window->btn_play->Checked());
        EXPECT_EQ(window->lbl_title->ScrollText(),
                  std::string(ShownCaption(*window->plst_list->Items().Items(0))));
        // A second later the next entry plays; the failed one stays in the list, greyed.
        ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
        EXPECT_EQ(window->plst_list->CurrentItem(), 1);
        EXPECT_EQ(window->lbl_stack->text(), "播放中");
        EXPECT_EQ(window->plst_list->Items().Count(), 3);
        // A local file is never "connecting": the window never said "Loading...".
        EXPECT_EQ(std::count(states.begin(), states.end(), TAudioEngine::kConnecting), 0);
        const QImage shot = window->plst_list->grab().toImage();
        const int greyed = TextContrast(shot, RowRect(*window->plst_list, 0));
        const int plain = TextContrast(shot, RowRect(*window->plst_list, 2));
        EXPECT_GT(plain, 0);
        EXPECT_LT(greyed, plain * 3 / 4) << greyed << " against " << plain;
        Close();
        ::unlink(dir.file("data/Default.pls").c_str());
    }
}

TEST_F(MainWindowTest, APipeAddedAndPlayedNeverBlocksTheWindow) {
    Open();
    const std::string pipe = dir.file("music/pipe.mp3");
    Tones({"after.wav"});
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Nothing ever writes into the pipe: any open or read of it would wait for ever.
    window->Controller().AddAndPlay(pipe);
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kOpenFailed; }));
    EXPECT_EQ(window->lbl_stack->text(), "不是音频文件（是文件夹或设备）：pipe.mp3");
    ASSERT_TRUE(WaitFor([&] { return !window->ReadingTags(); }));
    EXPECT_EQ(window->plst_list->Items().Items(0)->Caption, "pipe - ");
    // The window answers and the next file plays.
    window->Controller().AddAndPlay(dir.file("music/after.wav"));
    EXPECT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
}

TEST_F(MainWindowTest, TheEndOfTheListInSequentialModeLeavesTheWindowStopped) {
    Open();
    const std::string song = Tones({"short.wav"}, 0.3)[0];
    window->Controller().AddAndPlay(song);
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    EXPECT_TRUE(window->btn_play->Checked());
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kEnded; }));
    ASSERT_TRUE(WaitFor([&] { return !window->btn_play->Checked(); }));
    EXPECT_EQ(window->lbl_stack->text(), PlayerController::kStoppedText);
    // Play starts the list's entry again.
    window->WMCMDPLAY(16, 0);
    EXPECT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
}
