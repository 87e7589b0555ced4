// The keys and mouse of the main window that every desktop player answers, and skin
// switches as a user makes them: with the real skins of the program folder, offscreen.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include "core/audio/TAudioEngine.h"
#include "mainwindow/MainWindowFixture.h"
#include "ui/controls/TDDButton.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/controls/TDDSliderBlendEx.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/windows/TQorMain.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// Matches on the action's data, not its visible text, and returns nullptr when no skin of that
// name is in the menu.
QAction* SkinItem(TQorMain& w, const QString& name) {
    for (QAction* a : w.pmm_skin->actions())
        if (a->data().toString() == name)
            return a;
    return nullptr;
}

// What a control shows on the screen: the window's painted pixels under it, not a new
// rendering of the control.
QImage Pixels(QWidget* control) {
    // Pending paints are flushed first; otherwise the grab could catch the window before the
    // latest change is drawn.
    QApplication::processEvents();
    QWidget* window = control->window();
    const QPoint at = control->mapTo(window, QPoint(0, 0));
    // Grabs the window's screen pixels cropped to the control's rectangle, then converts them to
    // RGB32 so two grabs compare equal when the pixels match, whatever format the screen
    // delivered.
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), control->width(), control->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// `angle` is in eighths of a degree, so 120 is one notch; the event is aimed at the widget's
// centre and carries no pixel delta.
void SendWheel(QWidget* target, int angle) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    // A move reports NoButton as the button that changed, while `held` still says which buttons
    // are down; a press or release reports LeftButton.
    QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// A right click as the window system reports it: to the widget under the pointer, from
// where it travels up to whoever takes it.
void RightClick(QWidget* target, QPoint at) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &e);
}

class MainWindowInputTest : public MainWindowTest {
  protected:
    // Three entries, the first playing.
    void OpenWithThreeEntries(double seconds = 3.0) {
        Open();
        const std::vector<std::string> songs = Tones({"a.wav", "b.wav", "c.wav"}, seconds);
        // Stands in for the file dialog, so lbl_openClick receives the three tone paths directly.
        window->ChooseFiles = [songs](const QString&) {
            QStringList all;
            for (const std::string& s : songs)
                all << QString::fromStdString(s);
            return all;
        };
        window->lbl_openClick();
        ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    }
    void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(target, key, mods);
    }
};

}  // namespace

TEST_F(MainWindowInputTest, SpaceDeleteAndCtrlOAct) {
    OpenWithThreeEntries();
    // Keys the playlist view leaves alone reach the window, whichever has the focus.
    for (QWidget* target :
         {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->plst_list)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        Key(target, Qt::Key_Space);
        ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPaused; }));
        Key(target, Qt::Key_Space);
        ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    }

    // Delete asks as the menu does and removes the selection; with nothing selected it
    // asks nothing.
    window->plst_list->UnselectAll(true);
    Key(window->plst_list, Qt::Key_Delete);
    // With nothing selected, Delete must not even reach the confirmation box.
    EXPECT_TRUE(questions.isEmpty());
    window->plst_list->Model().Press(2, false, false);
    // The question is asked and answered no, so the next check still reads 3 and nothing is
    // removed.
    confirm = false;
    Key(window->plst_list, Qt::Key_Delete);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.back(), "确定要删除当前选择的歌曲吗？");
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 3);
    confirm = true;
    Key(window->plst_list, Qt::Key_Delete);
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 2);

    int dialogs = 0;
    // The counter is captured by reference, so each call of the replaced dialog is counted.
    window->ChooseFiles = [&](const QString&) {
        ++dialogs;
        return QStringList{};
    };
    Key(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 1);
    Key(window.get(), Qt::Key_O);
    EXPECT_EQ(dialogs, 1) << "O alone opens nothing";
}

TEST_F(MainWindowInputTest, ThePlaylistKeepsItsOwnKeys) {
    OpenWithThreeEntries();
    window->plst_list->Model().Press(0, false, false);
    Key(window->plst_list, Qt::Key_Down);
    EXPECT_EQ(window->plst_list->SelectedIndex(), 1);
    Key(window->plst_list, Qt::Key_End);
    EXPECT_EQ(window->plst_list->SelectedIndex(), 2);
    Key(window->plst_list, Qt::Key_Home);
    EXPECT_EQ(window->plst_list->SelectedIndex(), 0);
    Key(window->plst_list, Qt::Key_Down);
    // Down moves the selection from 0 to 1; Return then makes entry 1 current and starts playing
    // it.
    Key(window->plst_list, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return window->plst_list->CurrentItem() == 1; }));
    EXPECT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
}

TEST_F(MainWindowInputTest, TheWheelOverTheVolumeSliderTurnsTheVolume) {
    Open();
    const int before = window->VolumePosition();
    SendWheel(window->sldr_volume, 120);
    // Each notch moves the volume by 5. The trace: +120 gives before+5, -240 gives before-5, and
    // two +60 halves add up to one notch and return to before.
    EXPECT_EQ(window->VolumePosition(), before + 5);
    SendWheel(window->sldr_volume, -240);
    EXPECT_EQ(window->VolumePosition(), before - 5);
    SendWheel(window->sldr_volume, 60);  // half a notch: nothing yet
    EXPECT_EQ(window->VolumePosition(), before - 5);
    SendWheel(window->sldr_volume, 60);
    EXPECT_EQ(window->VolumePosition(), before);
    for (int i = 0; i < 30; ++i)
        SendWheel(window->sldr_volume, 120);
    // Thirty notches would add 150, but the position stops at 100.
    EXPECT_EQ(window->VolumePosition(), 100);
    // The position slider is not a wheel target.
    const int music = window->sldr_music->Position();
    SendWheel(window->sldr_music, 120);
    EXPECT_EQ(window->sldr_music->Position(), music);
}

TEST_F(MainWindowInputTest, RightClicksOpenThePlaylistMenuOnTheListAndTheMainMenuElsewhere) {
    OpenWithThreeEntries();
    window->plst_list->Model().Press(0, false, false);
    const TRect row = window->plst_list->ItemRect(2);
    // Aims a few pixels inside row 2, while row 0 was the one pressed just before.
    RightClick(window->plst_list, QPoint(row.Left + 5, row.Top + 3));
    ASSERT_TRUE(window->pmplst->isVisible());
    EXPECT_FALSE(window->pm_main->isVisible());
    EXPECT_EQ(window->plst_list->SelectedIndex(), 2) << "the clicked entry is the selection";
    EXPECT_FALSE(window->plst_list->Items().Items(0)->Selected);
    QStringList enabled;
    for (QAction* a : window->pmplst->actions())
        if (!a->isSeparator() && a->isEnabled())
            enabled << a->text();
    EXPECT_EQ(enabled, QStringList({"删除选择文件", "清空播放列表", "随机排列", "按名称排列",
                                    "按时间排列"}));
    // confirm is still true, so the delete goes ahead and the read-back drops from 3 to 2.
    window->pmplst->actions().at(0)->trigger();
    EXPECT_EQ(questions.back(), "确定要删除当前选择的歌曲吗？");
    EXPECT_EQ(window->WMCMDPLAY(50, 0), 2);
    window->pmplst->hide();

    for (QWidget* elsewhere :
         {static_cast<QWidget*>(window->lbl_time), static_cast<QWidget*>(window->btn_next),
          static_cast<QWidget*>(window->DDWindow1)}) {
        // Clicks on a label, a button and a child window all have to end up at the main menu.
        RightClick(elsewhere, QPoint(1, 1));
        EXPECT_TRUE(window->pm_main->isVisible()) << elsewhere->metaObject()->className();
        EXPECT_FALSE(window->pmplst->isVisible());
        window->pm_main->hide();
    }
}

TEST_F(MainWindowInputTest, DraggingThePositionSliderShowsTheTargetTime) {
    OpenWithThreeEntries(100.0);
    // A 100-second tone is shown as a total of 01:40 once the length is known.
    ASSERT_TRUE(WaitFor([&] { return window->lbl_time->text().endsWith("/01:40"); }));
    TDDSliderBlendEx* slider = window->sldr_music;
    const int y = slider->height() / 2;
    SendMouse(slider, QEvent::MouseButtonPress, QPoint(2, y), Qt::LeftButton);
    SendMouse(slider, QEvent::MouseMove, QPoint(slider->width() / 2, y), Qt::LeftButton);
    // Builds the expected label from the drag target; for example, a TargetPosition of 50 gives
    // "00:50/01:40".
    const QString target = QString("%1:%2/01:40")
                               .arg(slider->TargetPosition() / 60, 2, 10, QChar('0'))
                               .arg(slider->TargetPosition() % 60, 2, 10, QChar('0'));
    EXPECT_GT(slider->TargetPosition(), 30);
    EXPECT_EQ(window->lbl_time->text(), target);
    QTest::qWait(200);  // engine ticks go by: the target stays shown while dragging
    EXPECT_EQ(window->lbl_time->text(), target);
    SendMouse(slider, QEvent::MouseButtonRelease, QPoint(slider->width() / 2, y), Qt::NoButton);
    // Only the first four characters are compared ("00:5" in the example), so the label may show a
    // second or two of playback past the target.
    EXPECT_TRUE(WaitFor([&] { return window->lbl_time->text().startsWith(target.left(4)); }));
}

TEST_F(MainWindowInputTest, ASkinRoundTripPaintsAsAFreshStartAndKeepsTheUsersSize) {
    Open();
    QApplication::processEvents();
    const QImage play = Pixels(window->btn_play);
    const QImage volume = Pixels(window->sldr_volume);
    const QImage next = Pixels(window->btn_next);

    // A size chosen by the user, which both skin switches must leave unchanged.
    window->resize(400, 520);
    window->mSkinClick(SkinItem(*window, "Midnight"));
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(400, 520));
    EXPECT_NE(Pixels(window->btn_play), play) << "Midnight looks different";
    window->mSkinClick(SkinItem(*window, "Default"));
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(400, 520));
    window->resize(363, 490);
    QApplication::processEvents();
    // Once the window is back at 363x490 under Default, each grab must equal the one taken right
    // after Open.
    EXPECT_EQ(Pixels(window->btn_play), play);
    EXPECT_EQ(Pixels(window->sldr_volume), volume);
    EXPECT_EQ(Pixels(window->btn_next), next);

    // Beyond the new skin's limits the size gives way to them.
    window->resize(363, 490);
    // Clearing the limits lets the window take 900x300; switching to Midnight then pulls it to
    // 520x400, the nearest size its limits allow.
    window->SetSizeLimits({});
    window->resize(900, 300);
    window->mSkinClick(SkinItem(*window, "Midnight"));
    EXPECT_EQ(window->size(), QSize(520, 400));
}
