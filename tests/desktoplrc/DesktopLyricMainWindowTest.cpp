// The desktop lyrics inside the running player: what the strip shows, what the bar's
// switch and close buttons do to the lyric mode and the lyric button, the lyric offset,
// a skin switch, and the strip's place across a restart.

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "core/audio/TAudioEngine.h"
#include "core/config/Settings.h"
#include "core/config/TDKConfig.h"
#include "mainwindow/MainWindowFixture.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/controls/TDDSliderBlendEx.h"
#include "ui/controls/TScrollText.h"
#include "ui/lyrics/TDDLrcShow.h"
#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorDlrcButton.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"

using namespace velmo;
using namespace velmo::test;

namespace {

using LyricModes = AppValues::LyricModes;

class DesktopLyricsTest : public MainWindowTest {
  protected:
    TQorDeskTopLrc& Strip() { return *window->DeskTopLrc(); }
    TQorDlrcButton& Bar() { return *window->DlrcButton(); }
    bool Checked() {
        EXPECT_EQ(window->btn_lrc->Checked(), window->pmv_lrc->isChecked());
        return window->btn_lrc->Checked();
    }
};

}  // namespace

TEST_F(DesktopLyricsTest, StripShowsTheSloganThenTheLineOrDotsWhilePlaying) {
    Open();
    EXPECT_TRUE(Strip().isVisible());
    EXPECT_TRUE(Checked());
    EXPECT_EQ(Strip().LastText(), TQorDeskTopLrc::kSlogan);
    EXPECT_EQ(Strip().height(), 80) << "the skin's height";
    window->HandOnArguments(Tones({"无词.wav"}, 1.5));
    EXPECT_TRUE(WaitFor([&] { return Strip().LastText() == ". . ."; }))
        << "a track without a lyric: " << Strip().LastText();
}

TEST_F(DesktopLyricsTest, SwitchMakesTheLyricButtonToggleTheLyricWindow) {
    Open();
    Bar().LettersHovered();
    ASSERT_TRUE(Bar().isVisible());
    Bar().btn_lrcwindow->click();
    EXPECT_EQ(window->Values().LyricMode, LyricModes::LyricWindow);
    EXPECT_FALSE(Strip().isVisible());
    EXPECT_FALSE(Bar().isVisible());
    EXPECT_TRUE(window->Lrc()->isVisible());
    EXPECT_TRUE(Checked());
    window->btn_lrcClick();
    EXPECT_FALSE(window->Lrc()->isVisible());
    EXPECT_FALSE(Checked());
    window->btn_lrcClick();
    EXPECT_TRUE(window->Lrc()->isVisible());
    EXPECT_TRUE(Checked());
    EXPECT_FALSE(Strip().isVisible()) << "the strip is left alone";
}

TEST_F(DesktopLyricsTest, CloseUnchecksTheLyricButtonAndKeepsTheMode) {
    Open();
    Bar().LettersHovered();
    Bar().btn_close->click();
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(Strip().isVisible());
    EXPECT_FALSE(Bar().isVisible());
    EXPECT_EQ(window->Values().LyricMode, LyricModes::DesktopLyrics);
    window->btn_lrcClick();
    EXPECT_TRUE(Strip().isVisible());
    EXPECT_TRUE(Checked());
    // The lyric button also puts the bar away.
    Bar().LettersHovered();
    window->btn_lrcClick();
    EXPECT_FALSE(Bar().isVisible());
    EXPECT_FALSE(Strip().isVisible());
}

TEST_F(DesktopLyricsTest, OffsetButtonsMoveTheLyricHalfASecond) {
    Open();
    Bar().btn_b5->click();
    Bar().btn_b5->click();
    Bar().btn_f5->click();
    EXPECT_EQ(window->Lrc()->lrcshw_min->LrcOffset(), -500);
}

TEST_F(DesktopLyricsTest, SkinSwitchRedrawsTheCurrentTextInTheNewColours) {
    Open();
    const int draws = Strip().DrawCount();
    const TColor before = Strip().GradientBegin();
    QAction* midnight = nullptr;
    for (QAction* a : window->pmm_skin->actions())
        if (a->data().toString() == "Midnight")
            midnight = a;
    ASSERT_NE(midnight, nullptr);
    window->mSkinClick(midnight);
    EXPECT_TRUE(WaitFor([&] { return Strip().DrawCount() == draws + 1; }));
    QTest::qWait(20);
    EXPECT_EQ(Strip().DrawCount(), draws + 1) << "once";
    EXPECT_NE(Strip().GradientBegin(), before);
    EXPECT_EQ(Strip().LastText(), TQorDeskTopLrc::kSlogan);
}

TEST_F(DesktopLyricsTest, StripPositionSurvivesARestartInsideAScreen) {
    Open();
    const QPoint stripHome = Strip().pos();
    const QPoint barHome = Bar().pos();
    Strip().move(stripHome + QPoint(-20, -30));
    Bar().move(barHome + QPoint(-20, -30));
    Close();
    Open();
    EXPECT_EQ(Strip().pos(), stripHome + QPoint(-20, -30));
    EXPECT_EQ(Bar().pos(), barHome + QPoint(-20, -30));
    Close();
    {
        TDKConfig config(dir.file("data/Velmo.xml"), kConfigRoot);
        WriteStripPosition(config, {20000, 300});
    }
    Open();
    // Off every screen (a screen that has gone): brought back inside the nearest one, the
    // bar along with it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(Strip().geometry())) << Strip().x() << "," << Strip().y();
    EXPECT_EQ(Strip().y(), 300);
    EXPECT_EQ(Bar().pos() - barHome, Strip().pos() - stripHome);
}

TEST_F(DesktopLyricsTest, TheTickComesOnlyAsOftenAsWhatItMovesShows) {
    Open();
    TAudioEngine& engine = window->Engine();
    EXPECT_EQ(engine.TickPeriods(), 1);
    window->HandOnArguments(Tones({"无词.wav"}, 6.0));
    ASSERT_TRUE(WaitFor([&] { return Strip().LastText() == ". . ."; }));
    ASSERT_TRUE(WaitFor([&] { return window->lbl_time->text() == "00:01/00:06"; }));
    // Minimised, only the strip shows: without a lyric its line stays until the closing
    // line, so the tick comes at its slowest; the title stops scrolling.
    window->showMinimized();
    EXPECT_TRUE(WaitFor([&] { return engine.TickPeriods() == 20; }));
    EXPECT_FALSE(window->lbl_title->TimerRunning());
    // With the lyric window showing, the lyric moves every third period.
    window->Lrc()->show();
    EXPECT_TRUE(WaitFor([&] { return engine.TickPeriods() == 3; }));
    window->Lrc()->hide();
    // The strip put away too: nothing that shows moves.
    window->btn_lrcClick();
    EXPECT_TRUE(WaitFor([&] { return engine.TickPeriods() == 0; }));
    // Back: the window is brought up to date at once, not a tick later.
    window->sldr_music->SetPosition(0);
    window->showNormal();
    int shown = -1;
    EXPECT_TRUE(WaitFor([&] {
        if (engine.TickPeriods() != 1)
            return false;
        shown = window->sldr_music->WrittenPosition();
        return true;
    }));
    EXPECT_GE(shown, 1);
    EXPECT_TRUE(window->lbl_title->TimerRunning());
    // The strip shows again with its slogan, then the line.
    window->btn_lrcClick();
    EXPECT_TRUE(WaitFor([&] { return Strip().LastText() == ". . ."; }));
}

TEST_F(DesktopLyricsTest, AHiddenStripDrawsNoLinesWhileTheLyricWindowShowsThem) {
    Open();
    Bar().LettersHovered();
    Bar().btn_lrcwindow->click();
    ASSERT_TRUE(Checked());
    ASSERT_FALSE(Strip().isVisible());
    QTest::qWait(50);  // the skin's restyle of the strip, queued at start, has run
    const int draws = Strip().DrawCount();
    window->HandOnArguments(Tones({"无词.wav"}, 1.5));
    ASSERT_TRUE(WaitFor([&] { return State() == TAudioEngine::kPlaying; }));
    QTest::qWait(400);  // eight ticks, two with the lyric line
    EXPECT_EQ(Strip().DrawCount(), draws);
    EXPECT_EQ(Strip().LastText(), TQorDeskTopLrc::kSlogan) << "no line handed to it";
    // Minimised with the lyric window showing, the lyric keeps moving.
    window->showMinimized();
    EXPECT_TRUE(WaitFor([&] { return window->Engine().TickPeriods() == 3; }));
}

TEST_F(DesktopLyricsTest, WithOnlyTheStripShowingTheTickWaitsForItsNextLine) {
    Open();
    window->showMinimized();
    TAudioEngine& engine = window->Engine();
    ASSERT_TRUE(WaitFor([&] { return engine.TickPeriods() == 1; }));
    int ticks = 0;
    auto forward = engine.OnTick;
    engine.OnTick = [&](int s, int length, int position,
                        std::span<const float, TAudioEngine::kSpectrumBlock> spectrum,
                        std::span<const std::int32_t, TAudioEngine::kSampleBlock> samples) {
        ++ticks;
        forward(s, length, position, spectrum, samples);
    };
    const std::string song = Tones({"雨.wav"}, 4.0)[0];
    dir.write("music/雨.lrc", "[00:01.40]窗外的雨\n[00:02.90]落在旧站台");
    window->HandOnArguments({song});
    ASSERT_TRUE(WaitFor([&] { return Strip().LastText() == "窗外的雨"; }));
    const int atFirstLine = ticks;
    EXPECT_GT(engine.TickPeriods(), 3) << "waits for the next line, 1.5 s on";
    ASSERT_TRUE(WaitFor([&] { return Strip().LastText() == "落在旧站台"; }));
    EXPECT_LE(ticks - atFirstLine, 4) << "a line every 150 ms would take ten";
    // A seek may bring any line: the tick comes within a period.
    engine.SetPosition(1500);
    EXPECT_EQ(engine.TickPeriods(), 1);
    EXPECT_TRUE(WaitFor([&] { return Strip().LastText() == "窗外的雨"; }, 500));
    engine.OnTick = forward;
}
