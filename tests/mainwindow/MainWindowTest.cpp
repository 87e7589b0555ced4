// The player as a user drives it: commands, engine reports and menus of the main window,
// with the null audio device and short generated tracks.

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <algorithm>

#include "core/audio/TAudioEngine.h"
#include "core/base/Files.h"
#include "core/config/TDKConfig.h"
#include "core/player/PlayerController.h"
#include "mainwindow/MainWindowFixture.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/controls/TDDSliderBlendEx.h"
#include "ui/controls/TScrollText.h"
#include "ui/forms/TPanel.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/windows/MainWindowPorts.h"
#include "ui/windows/TQorMain.h"

using namespace velmo;
using namespace velmo::test;

namespace {

std::string Setting(const std::string& dataFolder, const char* path, const char* attr) {
    TDKConfig config(dataFolder + "Velmo.xml", "MainConfig");
    return config.ReadString(path, attr, "<none>");
}

// Matches menu items by the integer in their data, not by position or caption, and returns null
// when no item has that id.
QAction* EqItemWithId(QMenu* menu, int id) {
    for (QAction* a : menu->actions())
        if (a->data().toInt() == id)
            return a;
    return nullptr;
}

}  // namespace

// With an empty list, commands 16, 19 and 20 each answer 1 but the engine stays stopped. 50
// answers the entry count, here 0. Command 51, a nonzero second argument to 16, and the unknown 99
// all answer -1.
TEST_F(MainWindowTest, EmptyPlaylistCommandsDoNothingAndControlMessagesAnswer) {
    Open();
    EXPECT_TRUE(window->pnl_1->isVisible());
    EXPECT_FALSE(window->plst_list->isVisible());
    EXPECT_EQ(window->lbl_mode->text(), "顺序播放");
    EXPECT_TRUE(window->pmmode_none->isChecked());
    for (int command : {16, 19, 20})
        EXPECT_EQ(window->WMCMDPLAY(command, 0), 1);
    EXPECT_EQ(State(), TAudioEngine::kStopped);
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 0);
    EXPECT_EQ(window->WMCMDPLAY(51, 0), -1);
    EXPECT_EQ(window->WMCMDPLAY(16, 1), -1);
    EXPECT_EQ(window->WMCMDPLAY(99, 0), -1);
}

TEST_F(MainWindowTest, AddAndPlayShowsTitleStateAndTime) {
    Open();
    const std::string song = Tones({"无题.wav"}, 1.5)[0];
    // The start-argument path both adds and plays. The list view then replaces the empty-list
    // panel pnl_1.
    window->HandOnArguments({song});
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    // The count is now 1, and 51 answers 0 while playing, where it answered -1 with the list
    // empty.
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 1);
    EXPECT_EQ(window->WMCMDPLAY(51, 0), 0);
    EXPECT_EQ(window->lbl_stack->text(), "播放中");
    EXPECT_TRUE(window->btn_play->Checked());
    // No title tag: the file name, without the " - " of an entry without an artist.
    EXPECT_EQ(window->lbl_title->ScrollText(), "无题");
    EXPECT_TRUE(window->plst_list->isVisible());
    EXPECT_FALSE(window->pnl_1->isVisible());
    // Both the position and the length show whole seconds, so the 1.5-second tone reads 00:01 as
    // its length and, after its first second, as its position too.
    EXPECT_TRUE(WaitFor([&] { return window->lbl_time->text() == "00:01/00:01"; }));
    // Pause and resume from another program.
    window->WMCMDPLAY(16, 0);
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPaused; }));
    EXPECT_EQ(window->lbl_stack->text(), "暂停");
    EXPECT_FALSE(window->btn_play->Checked());
    window->WMCMDPLAY(16, 0);
    EXPECT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    // The playlist file exists while the window is still open, before any Close.
    EXPECT_TRUE(FileExists(dir.file("data/Default.pls")));
}

TEST_F(MainWindowTest, PlayModesAtTheEndOfATrack) {
    struct Case {
        const char* name;
        int menuTag;        // 0: stop after track (no menu item; set in the settings)
        int start;          // of two entries
        int expectCurrent;  // after the first track's end
        bool expectPlaying;
    } cases[] = {
        {"sequential, first entry", 1, 0, 1, true}, {"sequential, last entry", 1, 1, 1, false},
        {"loop list, last entry", 2, 1, 0, true},   {"repeat one", 3, 1, 1, true},
        {"stop after track", 0, 0, 0, false},
    };
    // Each case opens its own window, so the settings and playlist files are removed at the end of
    // the loop body. Otherwise the saved PATTERN and the two entries would carry into the next
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stop-after-track has no menu item, so PATTERN 2 is written to the settings file before
        // Open reads it.
        if (c.menuTag == 0) {
            EnsureFolder(dir.file("data/"), true);
            TDKConfig config(dir.file("data/Velmo.xml"), "MainConfig");
            config.WriteInteger("Window/PLAY", "PATTERN", 2);
        }
        Open();
        // Only the item whose tag matches is triggered. With tag 0 none matches, and the mode
        // stays as the settings set it.
        for (QAction* item : {window->pmmode_none, window->pmmode_rp, window->pmmode_orp})
            if (item->data().toInt() == c.menuTag)
                item->trigger();
        const std::vector<std::string> songs = Tones({"a.wav", "b.wav"}, 0.3);
        std::vector<int> states;
        // The recorder keeps the window's own handler and forwards every state to it. Replacing
        // the handler without forwarding would leave the window unaware of the changes the test
        // relies on.
        auto forward = window->Engine().OnStateChange;
        window->Engine().OnStateChange = [&](int s) {
            states.push_back(s);
            forward(s);
        };
        int ended = 0;
        // The comparison adds 1 for each track-ended notice and 0 for any other plugin code.
        window->Controller().Hooks.notifyPlugins = [&](int code, const TDDPlaylistItem*, int) {
            ended += code == PlayerController::kPluginTrackEnded;
        };
        window->ChooseFiles = [&](const QString&) {
            return QStringList{QString::fromStdString(songs[0]), QString::fromStdString(songs[1])};
        };
        window->AddFilesFromDialog();
        window->plst_list->SetCurrentItem(c.start);
        window->WMCMDPLAY(16, 0);
        // The first track's end, then what the mode made of it.
        ASSERT_TRUE(WaitFor([&] { return ended == 1; }));
        // Waits 150 ms, less than a 0.3-second track, so a next track the mode started is still
        // current when checked.
        QTest::qWait(150);
        EXPECT_EQ(window->plst_list->CurrentItem(), c.expectCurrent);
        // Playing is entered once for the first track, and a second time only if the mode went on.
        // Example: loop list from entry 1 wraps to 0 and counts 2; sequential from entry 1 stays
        // on 1 and counts 1.
        EXPECT_EQ(std::count(states.begin(), states.end(), TAudioEngine::kPlaying),
                  c.expectPlaying ? 2 : 1);
        Close();
        ::unlink(dir.file("data/Velmo.xml").c_str());
        ::unlink(dir.file("data/Default.pls").c_str());
    }
}

TEST_F(MainWindowTest, PreviousAtTheFirstEntryHidesTheMarkAndKeepsPlaying) {
    Open();
    const std::vector<std::string> songs = Tones({"a.wav", "b.wav"}, 2.0);
    window->ChooseFiles = [&](const QString&) {
        return QStringList{QString::fromStdString(songs[0]), QString::fromStdString(songs[1])};
    };
    window->lbl_openClick();  // into an empty list: the first entry plays
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    EXPECT_EQ(window->plst_list->CurrentItem(), 0);
    // Previous (19) at the first entry moves the current mark to -1, no entry, yet the sound
    // already playing is not stopped.
    window->WMCMDPLAY(19, 0);
    EXPECT_EQ(window->plst_list->CurrentItem(), -1);
    QTest::qWait(100);
    EXPECT_EQ(State(), TAudioEngine::kPlaying);
    // Next (20) from the mark at -1 lands on entry 0.
    window->WMCMDPLAY(20, 0);
    EXPECT_EQ(window->plst_list->CurrentItem(), 0);
}

TEST_F(MainWindowTest, OpeningFilesIntoAListThatHasEntriesOnlyAppends) {
    Open();
    const std::vector<std::string> songs = Tones({"a.wav", "b.wav"}, 0.5);
    window->ChooseFiles = [&](const QString& filter) {
        // The filter must begin with the all-music group and these extensions; a mismatch fails
        // inside the lambda and prints the filter.
        EXPECT_TRUE(filter.startsWith("所有音乐 (*.mp1 *.mp2 *.mp3 *.wav")) << filter.toStdString();
        return QStringList{QString::fromStdString(songs[0])};
    };
    window->lbl_openClick();
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    window->WMCMDPLAY(16, 0);  // pause
    window->ChooseFiles = [&](const QString&) {
        return QStringList{QString::fromStdString(songs[1])};
    };
    // Opening into a list that already has an entry only appends: the count becomes 2 and the
    // paused first entry stays current.
    window->lbl_openClick();
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 2);
    EXPECT_EQ(window->plst_list->CurrentItem(), 0);
    window->ChooseFiles = [](const QString&) { return QStringList{}; };  // cancelled
    window->lbl_openClick();
    // An empty choice adds nothing and leaves the count at 2.
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 2);
}

TEST_F(MainWindowTest, DroppedFilesAndFolders) {
    Open();
    dir.write("notes.txt", "x");
    dir.write("noext", "x");
    window->DropFiles({dir.file("notes.txt"), dir.file("noext")});
    EXPECT_FALSE(window->pnl_1->isVisible()) << "the list shows even when nothing was accepted";
    EXPECT_TRUE(window->plst_list->isVisible());
    // Even plain files are read on a worker, so the count is checked only after ReadingDrops turns
    // false.
    ASSERT_TRUE(WaitFor([&] { return !window->ReadingDrops(); }));
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 0);

    // A folder of more than a handful of files: entries at once, tags read on a worker.
    std::vector<std::string> names;
    // Twelve tones named track10 to track21 with an upper-case .WAV, which must still be accepted.
    // The cover.jpg beside them must be skipped, giving exactly 12 entries.
    for (int i = 0; i < 12; ++i)
        names.push_back("album/track" + std::to_string(10 + i) + ".WAV");
    Tones(names, 0.2);
    dir.write("music/album/cover.jpg", "x");
    window->DropFiles({dir.file("music/album")});
    EXPECT_TRUE(window->ReadingDrops()) << "the folder is walked on a worker";
    ASSERT_TRUE(WaitFor([&] { return !window->ReadingDrops(); }));
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 12);
    // Titles and lengths are filled in later by the tag reader, so the checks wait for it as well.
    ASSERT_TRUE(WaitFor([&] { return !window->ReadingTags(); }));
    for (int i = 0; i < 12; ++i) {
        const TDDPlaylistItem* e = window->plst_list->Items().Items(i);
        EXPECT_EQ(e->Title, "track" + std::to_string(10 + i));
        // LongTime is a fraction of a day. Multiplied by 86400 seconds it gives the tone's 0.2 s,
        // to within 10 ms.
        EXPECT_NEAR(e->LongTime * 86400, 0.2, 0.01);
    }
    EXPECT_EQ(State(), TAudioEngine::kStopped) << "dropping never starts playback";
}

// A folder among a start's arguments is walked on a worker; the start's entries then join
// the list in the order they were given, the folder's files in its place, the first
// playing.
TEST_F(MainWindowTest, AFolderOnTheCommandLineIsWalkedOnAWorkerInItsPlace) {
    Open();
    const std::vector<std::string> before = Tones({"before.wav"}, 1.5);
    const std::vector<std::string> inside =
        Tones({"folder/a.wav", "folder/b.wav", "folder/sub/c.wav"}, 0.3);
    const std::vector<std::string> after = Tones({"after.wav"}, 0.3);
    window->HandOnArguments({before[0], dir.file("music/folder"), after[0]});
    // ReadingArguments is already true right after the call, because the folder sends the walk to
    // a worker.
    EXPECT_TRUE(window->ReadingArguments());
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 0) << "nothing is added before the walk ends";
    ASSERT_TRUE(WaitFor([&] { return !window->ReadingArguments(); }));
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    // The folder's three files, in the walk's order a, b, sub/c, sit between the two plain
    // arguments.
    const std::vector<std::string> expected = {before[0], inside[0], inside[1], inside[2],
                                               after[0]};
    ASSERT_EQ(window->WMCMDPLAY(50, 0), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(window->plst_list->Items().Items(static_cast<int>(i))->FileName, expected[i]);
    EXPECT_EQ(window->plst_list->CurrentItem(), 0) << "the first argument plays";
}

// A file manager's drop holds the names' bytes percent-encoded; a name in an old 8-bit
// encoding (GBK here, as names copied from old discs often are) is not UTF-8 and must
// reach the playlist as the same bytes, or the entry names a file that does not exist.
TEST_F(MainWindowTest, DroppedNamesInAnOldEncodingKeepTheirBytes) {
    Open();
    const std::string gbk = "\xC4\xE3\xBA\xC3";  // "你好" in GBK
    const std::string wav = ToneWav(0.3);
    dir.write("drop/" + gbk + ".wav", wav);
    dir.write("drop/" + gbk + "/a.wav", wav);
    // A hidden file and a file inside a hidden folder must both be skipped, which leaves a.wav as
    // the folder's one entry.
    dir.write("drop/" + gbk + "/.hidden.wav", wav);
    dir.write("drop/" + gbk + "/.hidden/b.wav", wav);
    // Builds one uri-list line from the raw path bytes. Every byte except '/' that is not plain
    // ASCII becomes %XX, so the GBK bytes travel as escapes and not as UTF-8. Each line ends in
    // CRLF, as text/uri-list requires.
    const auto uri = [](const std::string& path) {
        return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
    };
    QMimeData data;
    data.setData("text/uri-list",
                 uri(dir.file("drop/" + gbk + ".wav")) + uri(dir.file("drop/" + gbk)));
    // A drop reaches the window only after its drag entered, as in a real drag.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    ASSERT_TRUE(WaitFor([&] { return !window->ReadingDrops(); }));
    ASSERT_EQ(window->WMCMDPLAY(50, 0), 2) << "the file and the folder's one visible file";
    EXPECT_EQ(window->plst_list->Items().Items(0)->FileName, dir.file("drop/" + gbk + ".wav"));
    EXPECT_EQ(window->plst_list->Items().Items(1)->FileName, dir.file("drop/" + gbk + "/a.wav"));
    ASSERT_TRUE(WaitFor([&] { return !window->ReadingTags(); }));
    EXPECT_NEAR(window->plst_list->Items().Items(1)->LongTime * 86400, 0.3, 0.01)
        << "the file was found and read";
}

TEST_F(MainWindowTest, DeletingTheSelectedEntry) {
    Open();
    const std::vector<std::string> songs = Tones({"a.wav", "b.wav", "c.wav"}, 3.0);
    window->ChooseFiles = [&](const QString&) {
        QStringList all;
        for (const std::string& s : songs)
            all << QString::fromStdString(s);
        return all;
    };
    window->lbl_openClick();
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));

    // Selects entry 2, which is not the playing entry 0.
    window->plst_list->Model().Press(2, false, false);
    // With the confirmation answered no, the delete still asks its question but keeps all three
    // entries.
    confirm = false;
    window->pmdel_delselectClick();
    EXPECT_EQ(questions.back(), "确定要删除当前选择的歌曲吗？");
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 3) << "Cancel deletes nothing";
    confirm = true;
    window->pmdel_delselectClick();  // another entry: playback goes on
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 2);
    EXPECT_EQ(State(), TAudioEngine::kPlaying);

    window->plst_list->Model().Press(0, false, false);  // the playing entry
    window->pmdel_delselectClick();
    // Deleting the playing entry stops playback, unlike deleting another entry above.
    EXPECT_EQ(State(), TAudioEngine::kStopped);
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 1);

    window->pmdel_clearlistClick();
    EXPECT_EQ(questions.back(), "确定要清空播放列表吗？");
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 0);
    Close();
    // Reopening reloads the saved list, which proves the emptied list was written to disk.
    Open();
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 0) << "the cleared list was saved";
}

TEST_F(MainWindowTest, PlayModeMenuAndFolderCommandsReachTheSettings) {
    Open();
    window->pmmode_rp->trigger();
    EXPECT_EQ(window->lbl_mode->text(), "循环播放");
    // Overwriting the label shows that a second trigger of the current mode leaves it untouched.
    window->lbl_mode->setText("marker");
    window->pmmode_rp->trigger();  // already the mode: nothing more happens
    EXPECT_EQ(window->lbl_mode->text(), "marker");

    EnsureFolder(dir.file("mine/"), true);
    QString askedTitle;
    window->ChooseFolder = [&](const QString& title, const QString&) {
        askedTitle = title;
        return QString::fromStdString(dir.file("mine"));
    };
    // The chosen cache folder is stored with a trailing slash added.
    window->pmm_sdownClick();
    EXPECT_EQ(askedTitle, "选择歌曲缓存目录");
    EXPECT_EQ(Setting(dir.file("data/"), "Window/MUSIC", "PATH"), dir.file("mine/"));
    window->ChooseFolder = [](const QString&, const QString&) { return QString(); };  // cancelled
    // A cancelled choice leaves the lyric folder at its default, data/lrc/ under the data folder.
    window->pmm_setdownClick();
    EXPECT_EQ(Setting(dir.file("data/"), "Window/LRC", "PATH"), dir.file("data/lrc/"));
    Close();
    // Checked after Close: loop list, chosen above, reads back as PATTERN 1.
    EXPECT_EQ(Setting(dir.file("data/"), "Window/PLAY", "PATTERN"), "1");
}

TEST_F(MainWindowTest, EqualizerPresetsMenuAndTheChosenPresetSurvivesARestart) {
    Open();
    // At least ten presets, with id 0 checked at first. Items are found by their data id, not by
    // their position.
    ASSERT_GE(window->pmm_eq->actions().size(), 10);
    EXPECT_TRUE(EqItemWithId(window->pmm_eq, 0)->isChecked());
    QAction* rock = EqItemWithId(window->pmm_eq, 2);
    ASSERT_NE(rock, nullptr);
    // Triggering id 2 checks it and unchecks id 0, so the presets act as one exclusive group, and
    // the choice reaches Values().EqualizerId.
    rock->trigger();
    EXPECT_TRUE(rock->isChecked());
    EXPECT_FALSE(EqItemWithId(window->pmm_eq, 0)->isChecked());
    EXPECT_EQ(window->Values().EqualizerId, 2);
    Close();
    // The id is in the settings file after Close and is checked again on the next Open.
    EXPECT_EQ(Setting(dir.file("data/"), "Window/EQ", "ID"), "2");
    Open();
    EXPECT_TRUE(EqItemWithId(window->pmm_eq, 2)->isChecked());
}

TEST_F(MainWindowTest, TheTickWritesThePositionBarOnlyWhenItsSecondsMove) {
    Open();
    // An hour on the bar: many seconds share a pixel of the thumb.
    window->sldr_music->SetMax(3600);
    int writes = 0;
    auto forward = window->sldr_music->OnChange;
    window->sldr_music->OnChange = [&](QWidget* w) {
        ++writes;
        // The bar's own handler may be empty, so it is forwarded to only when set.
        if (forward)
            forward(w);
    };
    // Seven writes with three distinct values in runs. Only the changes to 1000, 1001 and 1019
    // reach OnChange, giving 3 writes, even where two seconds fall on one pixel of a 3600-second
    // bar.
    for (int seconds : {1000, 1000, 1000, 1001, 1001, 1019, 1019})
        window->Ports().SetPositionValue(seconds);
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(window->sldr_music->WrittenPosition(), 1019);
}

TEST_F(MainWindowTest, WithoutASoundServerThePlayingStatusSaysNothingIsHeard) {
    // The player's own choice of output, with a sound server that is not there.
    ::unsetenv("VELMO_AUDIO");
    ::setenv("PULSE_SERVER", dir.file("no-such-server").insert(0, "unix:").c_str(), 1);
    // Restores the environment when the test leaves, even through a failed ASSERT, so later tests
    // get the null device again.
    struct Restore {
        ~Restore() {
            ::unsetenv("PULSE_SERVER");
            ::setenv("VELMO_AUDIO", "null", 1);
        }
    } restore;
    const QString notice = "未连接到声音服务器，播放没有声音";
    Open();
    window->HandOnArguments({Tones({"a.wav"}, 3.0)[0]});
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    // Whichever comes first, the choice of device or the start of playing, the status
    // line ends up saying why nothing is heard.
    EXPECT_TRUE(WaitFor([&] { return window->lbl_stack->text() == notice; }));
    window->WMCMDPLAY(16, 0);
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPaused; }));
    EXPECT_EQ(window->lbl_stack->text(), "暂停");
    window->WMCMDPLAY(16, 0);
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    // After resuming, the status line gives the no-sound notice again rather than the plain
    // playing text.
    EXPECT_EQ(window->lbl_stack->text(), notice);
}
