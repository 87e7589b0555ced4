/*
 * Tests of PlayerController, run through fakes that record what it does. FakeEngine keeps each
 * call as a string and each play request, FakeView holds what the window shows, FakePlaylist holds
 * the entries and the current item, and ManualTimers only fires when a test advances it. Each test
 * builds a Rig, sets the engine state and the current entry, then calls a user command (PlayPause,
 * Next, AddAndPlay) or an engine report (OnStateChange, OnEnd, OnError, OnTick). It then checks
 * the engine calls, the view fields and the hook events that follow.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/base/Files.h"
#include "core/player/AddedFile.h"
#include "core/player/PlayerController.h"
#include "core/player/TickPace.h"
#include "player/PlayerFakes.h"
#include "support/TempDir.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// The controller is declared after the four fakes because members are built in declaration order,
// and it is constructed with references to all of them; declared first, it would be handed objects
// not yet built.
struct Rig {
    FakeEngine engine;
    FakeView view;
    FakePlaylist playlist;
    ManualTimers timers;
    PlayerController controller{engine, view, playlist, timers};
    // Hook calls in the order they happened, so a test can check that clearLyric comes before the
    // plug-in code.
    std::vector<std::string> events;

    // Only these two hooks are set for every test; a test that needs another hook sets it itself.
    Rig() {
        controller.Hooks.clearLyric = [this] { events.push_back("clearLyric"); };
        controller.Hooks.notifyPlugins = [this](int code, const TDDPlaylistItem*, int) {
            events.push_back("plugins " + std::to_string(code));
        };
    }
    // The engine finished the current track.
    void EndTrack() {
        // The state is set before OnEnd, so the controller sees an ended engine if it asks. The
        // calls are cleared so the test sees only what the end itself caused.
        engine.state = EngineState::kEnded;
        engine.calls.clear();
        controller.OnEnd(EngineState::kEnded);
    }
};

// Zero samples given to OnTick as the spectrum input; tests count the frames drawn, never their
// content.
const std::array<float, 522> kSilence{};

// A resume point that must be turned down: the entry at the index is gone, holds another path, or
// is a stream.
struct ResumeCase {
    int index;
    const char* path;
};

}  // namespace

// With no entries, none of the three commands reaches the engine, and the current item stays -1
// (none).
TEST(PlayerController, EmptyPlaylistCommandsDoNothing) {
    Rig rig;
    rig.controller.PlayPause();
    rig.controller.Next();
    rig.controller.Previous();
    EXPECT_TRUE(rig.engine.calls.empty());
    EXPECT_EQ(rig.playlist.CurrentItem(), -1);
}

TEST(PlayerController, PlayPauseFollowsTheEngineState) {
    Rig rig;
    rig.playlist.AddEntries(3);
    // Entry 0 is picked because the engine is stopped and no entry is current.
    rig.controller.PlayPause();  // stopped, nothing current: entry 0
    EXPECT_EQ(rig.playlist.CurrentItem(), 0);
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"Play /m/0.mp3"}));
    // The one call that PlayPause should make in each engine state; a null call means none, as
    // while an open is still connecting.
    struct Case {
        int state;
        const char* call;
    } cases[] = {{EngineState::kPlaying, "Pause"},
                 {EngineState::kPaused, "Resume"},
                 {EngineState::kConnecting, nullptr},
                 // After a failed open the user's play tries the entry again.
                 {EngineState::kOpenFailed, "Play /m/0.mp3"},
                 {EngineState::kEnded, "Play /m/0.mp3"}};
    // One rig serves every case, so entry 0 stays current; the calls are cleared each time so that
    // only this press is checked.
    for (const Case& c : cases) {
        rig.engine.calls.clear();
        rig.engine.state = c.state;
        rig.controller.PlayPause();
        if (c.call)
            EXPECT_EQ(rig.engine.calls, std::vector<std::string>{c.call}) << c.state;
        else
            EXPECT_TRUE(rig.engine.calls.empty()) << c.state;
    }
}

// Traced for three entries: Sequential at 0 goes to 1 with Stop then Play; at 2 it stays put with
// no call; LoopList at 2 wraps to 0; RepeatOne plays entry 1 again without a Stop; StopAfterTrack
// does nothing.
TEST(PlayerController, EndOfTrackAppliesThePlayMode) {
    struct Case {
        PlayMode mode;
        int current;  // of three entries
        int expectedCurrent;
        std::vector<std::string> calls;  // engine calls after the end
    } cases[] = {
        {PlayMode::Sequential, 0, 1, {"Stop", "Play /m/1.mp3"}},
        {PlayMode::Sequential, 2, 2, {}},  // the last entry: playback stays ended
        {PlayMode::LoopList, 2, 0, {"Stop", "Play /m/0.mp3"}},
        {PlayMode::RepeatOne, 1, 1, {"Play /m/1.mp3"}},
        {PlayMode::StopAfterTrack, 1, 1, {}},
    };
    // A fresh rig per case, so the events hold one end's hooks only.
    for (const Case& c : cases) {
        Rig rig;
        rig.playlist.AddEntries(3);
        rig.controller.Mode = c.mode;
        rig.playlist.SetCurrentItem(c.current);
        rig.EndTrack();
        EXPECT_EQ(rig.playlist.CurrentItem(), c.expectedCurrent) << static_cast<int>(c.mode);
        EXPECT_EQ(rig.engine.calls, c.calls) << static_cast<int>(c.mode);
        // Whatever the mode, the lyric display is cleared and the plug-ins hear 109.
        EXPECT_EQ(rig.events, (std::vector<std::string>{"clearLyric", "plugins 109"}));
    }
}

TEST(PlayerController, PreviousAtTheFirstEntryHidesTheMarkAndKeepsPlaying) {
    Rig rig;
    rig.playlist.AddEntries(2);
    rig.playlist.SetCurrentItem(0);
    rig.engine.state = EngineState::kPlaying;
    // At entry 0 there is nothing before it: the current mark is hidden (-1), but the engine gets
    // no call, so the track goes on playing.
    rig.controller.Previous();
    EXPECT_EQ(rig.playlist.CurrentItem(), -1);
    EXPECT_TRUE(rig.engine.calls.empty());
    // A playing report without a current entry (after a resume) must not fail.
    rig.controller.OnStateChange(EngineState::kPlaying);
    EXPECT_EQ(rig.view.stateText, "播放中");
    // From entry 1, Previous stops and plays entry 0.
    rig.playlist.SetCurrentItem(1);
    rig.controller.Previous();
    EXPECT_EQ(rig.playlist.CurrentItem(), 0);
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"Stop", "Play /m/0.mp3"}));
}

TEST(PlayerController, NextWrapsAndDoubleClickWhileConnectingKeepsTheLoadingMark) {
    Rig rig;
    rig.playlist.AddEntries(3);
    rig.playlist.SetCurrentItem(2);
    // Next from the last of three wraps to 0 under the rig's default mode.
    rig.controller.Next();
    EXPECT_EQ(rig.playlist.CurrentItem(), 0);
    rig.playlist.SetCurrentItem(1);
    rig.engine.state = EngineState::kConnecting;
    rig.controller.OnStateChange(EngineState::kConnecting);
    EXPECT_EQ(rig.view.stateText, "Loading...");
    // The connecting report remembers which entry is loading.
    EXPECT_EQ(rig.controller.LoadingIndex(), 1);
    rig.playlist.SetCurrentItem(2);  // the user double-clicks another entry
    rig.engine.calls.clear();
    // A double-click while connecting puts the mark back on the loading entry (1) and starts
    // nothing.
    rig.controller.ItemDoubleClicked();
    EXPECT_EQ(rig.playlist.CurrentItem(), 1);
    EXPECT_TRUE(rig.engine.calls.empty());
}

// One playing report sets the equalizer, the title, the slider range, the state text and the play
// button. It also stores the length in the entry and tells the plug-ins 108.
TEST(PlayerController, PlayingReportDrivesTheWindowAndTheOtherParts) {
    Rig rig;
    rig.playlist.AddEntries(2);
    rig.playlist.SetCurrentItem(1);
    rig.playlist.entries.Items(1)->ISURL = true;
    rig.engine.length = 185500;
    int lookups = 0, reports = 0, eq = 0;
    // Holds the lookup's done callback. Until the test calls it, the lookup counts as running and
    // no second one starts.
    std::function<void()> finishLookup;
    rig.controller.Hooks.applyEqualizer = [&] { ++eq; };
    rig.controller.Hooks.startLyricLookup = [&](const TDDPlaylistItem& e,
                                                std::function<void()> done) {
        EXPECT_EQ(e.FileName, "/m/1.mp3");
        ++lookups;
        finishLookup = done;
        return true;
    };
    rig.controller.Hooks.sendPlayReport = [&](const TDDPlaylistItem&) { ++reports; };
    rig.controller.OnStateChange(EngineState::kPlaying);
    EXPECT_EQ(eq, 1);
    // The entry has no artist: the title shows without the caption's trailing " - ".
    EXPECT_EQ(rig.view.title, "t1");
    EXPECT_EQ(rig.playlist.entries.Items(1)->Caption, "t1 - ");
    // The slider works in whole seconds: 185500 ms gives 185.
    EXPECT_EQ(rig.view.positionMax, 185);
    EXPECT_EQ(rig.view.stateText, "播放中");
    EXPECT_TRUE(rig.view.playChecked);
    // The entry's length is kept as a fraction of a day: 185500 / 86400000.
    EXPECT_DOUBLE_EQ(rig.playlist.entries.Items(1)->LongTime, 185500 / 86400000.0);
    EXPECT_EQ(rig.events, std::vector<std::string>{"plugins 108"});
    // Pause and resume: a second playing report sends the play report again, but no
    // second lookup while the first runs.
    rig.controller.OnStateChange(EngineState::kPaused);
    EXPECT_EQ(rig.view.stateText, "暂停");
    EXPECT_FALSE(rig.view.playChecked);
    rig.controller.OnStateChange(EngineState::kPlaying);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(reports, 2);
    // Once the first lookup is done, the next playing report starts another.
    finishLookup();
    rig.controller.OnStateChange(EngineState::kPlaying);
    EXPECT_EQ(lookups, 2);
}

// Six ticks with the window shown: each draws a spectrum frame, and every third brings the desktop
// lyric line. A blank line ("  ") from the lyric hook is shown as ". . .".
TEST(PlayerController, TickShowsTimeAndFeedsTheDesktopLyricEveryThirdTick) {
    Rig rig;
    std::vector<std::string> lines;
    rig.controller.Hooks.lyricLineAt = [](int, std::string& line) { line = "  "; };
    rig.controller.Hooks.showDesktopLyric = [&](const std::string& l) { lines.push_back(l); };
    // Position 3723000 ms is 1 h 02 min 03 s and the length is 65 min. The text shows 02:03/05:00,
    // leaving the hour out, while the slider holds all 3723 seconds.
    const int hour = 3600 * 1000;
    for (int i = 0; i < 6; ++i)
        rig.controller.OnTick(EngineState::kPlaying, 65 * 60 * 1000, hour + 123000, kSilence);
    EXPECT_EQ(rig.view.time, "02:03/05:00");
    EXPECT_EQ(rig.view.positionValue, 3723);
    EXPECT_EQ(rig.view.spectrumFrames, 6);
    EXPECT_EQ(lines, (std::vector<std::string>{". . .", ". . ."}));
    // While the user drags the position slider, the tick leaves it alone.
    rig.controller.PositionPressed();
    rig.view.positionValue = 10;
    rig.controller.OnTick(EngineState::kPlaying, 0, 50000, kSilence);
    EXPECT_EQ(rig.view.positionValue, 10);
    rig.controller.PositionReleased();
    EXPECT_EQ(rig.engine.calls.back(), "SetPosition 10000");
    // A hidden window draws no spectrum; a lyric button that is off feeds no lyric.
    rig.view.visible = false;
    rig.view.lyricButton = false;
    for (int i = 0; i < 3; ++i)
        rig.controller.OnTick(EngineState::kPlaying, 0, 0, kSilence);
    // The seventh frame is from the tick made during the drag; the three hidden ticks added none.
    EXPECT_EQ(rig.view.spectrumFrames, 7);
    EXPECT_EQ(lines.size(), 2u);
}

// How many timer periods one tick stands for: 1 while the main window shows, 3 when only the
// desktop lyric shows, and 0 (no ticks) when neither does.
TEST(PlayerController, TickPeriodsFollowWhatShowsAndTheLyricKeepsItsPace) {
    // (main window seen, lyric seen, periods between ticks)
    const struct {
        bool main, lyric;
        int periods;
    } cases[] = {{true, true, 1}, {true, false, 1}, {false, true, 3}, {false, false, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TickPeriodsFor(c.main, c.lyric), c.periods) << c.main << c.lyric;

    // Every third period brings the lyric line, however many periods a tick stands for.
    Rig rig;
    int lines = 0;
    rig.controller.Hooks.lyricLineAt = [](int, std::string& line) { line = "line"; };
    rig.controller.Hooks.showDesktopLyric = [&](const std::string&) { ++lines; };
    // Each call runs n ticks at one minute of length and one second of position.
    const auto tick = [&](int n) {
        for (int i = 0; i < n; ++i)
            rig.controller.OnTick(EngineState::kPlaying, 60000, 1000, kSilence);
    };
    tick(2);
    EXPECT_EQ(lines, 0);
    // Traced: two single-period ticks make 2 periods and no line. A three-period tick brings the
    // count to 5, past the third, so a line is shown; each of the next four slow ticks brings one
    // too.
    rig.controller.SetTickPeriods(3);
    tick(1);
    EXPECT_EQ(lines, 1) << "the third period, though the tick came after two";
    tick(4);
    EXPECT_EQ(lines, 5) << "every slow tick";
    rig.controller.SetTickPeriods(1);
    tick(5);
    EXPECT_EQ(lines, 6);
    tick(1);
    EXPECT_EQ(lines, 7);
}

TEST(PlayerController, AHiddenWindowsTimeIsWrittenOnceItShowsAgain) {
    Rig rig;
    // The first tick writes the time once.
    rig.controller.OnTick(EngineState::kPlaying, 60000, 1000, kSilence);
    ASSERT_EQ(rig.view.timeWrites, 1);
    rig.view.visible = false;
    for (int position : {2000, 3000, 4000})
        rig.controller.OnTick(EngineState::kPlaying, 60000, position, kSilence);
    EXPECT_EQ(rig.view.timeWrites, 1);
    // Hidden, the text is not written but the slider still moves: 4000 ms gives 4.
    EXPECT_EQ(rig.view.positionValue, 4) << "the position bar still follows";
    rig.view.visible = true;
    rig.controller.OnTick(EngineState::kPlaying, 60000, 1000, kSilence);
    // Showing the window again forces a write, though 1000 ms is the same second as the text last
    // written.
    EXPECT_EQ(rig.view.timeWrites, 2) << "the same seconds as last shown, written all the same";
    EXPECT_EQ(rig.view.time, "00:01/01:00");
}

// The time text is rewritten only when the whole seconds of the position or the length change,
// counting by integer seconds.
TEST(PlayerController, TheTimeIsFormattedOnlyWhenItsWholeSecondsMove) {
    Rig rig;
    // (position, length, whether the display is written)
    const struct {
        int position, length;
        bool written;
    } ticks[] = {
        {1000, 60000, true},                        // the first tick always writes
        {1049, 60000, false},                       // same second
        {1999, 60000, false}, {2000, 60000, true},  // the position's second moves
        {2000, 61000, true},  // the length moves (a stream that learns its length)
        {-30, 61000, true},   // a negative position shows as 00:00
        {0, 61000, false},
    };
    // One rig for every tick, so each case compares with the seconds the previous tick wrote.
    for (const auto& t : ticks) {
        const int before = rig.view.timeWrites;
        rig.controller.OnTick(EngineState::kPlaying, t.length, t.position, kSilence);
        EXPECT_EQ(rig.view.timeWrites - before, t.written ? 1 : 0) << t.position << "/" << t.length;
    }
    // The clamped -30 and the 0 that followed both show as 00:00 against 61 s.
    EXPECT_EQ(rig.view.time, "00:00/01:01");
    // A drag writes its own target into the display: after it the tick writes again,
    // though the seconds are the same.
    rig.controller.PositionPressed();
    rig.controller.PositionReleased();
    // The release wrote the drag target, so the next tick writes again even though its seconds
    // match.
    const int before = rig.view.timeWrites;
    rig.controller.OnTick(EngineState::kPlaying, 61000, 0, kSilence);
    EXPECT_EQ(rig.view.timeWrites, before + 1);
}

TEST(PlayerController, NetworkErrorRetriesOnceASecondLater) {
    Rig rig;
    rig.playlist.AddEntries(2);
    rig.playlist.SetCurrentItem(0);
    // The error comes while the engine is not in the open-failed state, so no retry is scheduled.
    rig.controller.OnError(EngineState::kEnded, -3);  // an open still pending: ignored
    EXPECT_FALSE(rig.controller.RetryPending());
    rig.engine.state = EngineState::kOpenFailed;
    rig.controller.OnError(EngineState::kOpenFailed, 5);
    // The retry waits 1000 ms: at 999 nothing has happened; at 1000 the controller stops and plays
    // the next entry.
    rig.timers.advance(999);
    EXPECT_TRUE(rig.engine.calls.empty());
    rig.timers.advance(1);
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"Stop", "Play /m/1.mp3"}));
    EXPECT_FALSE(rig.controller.RetryPending());
    // Only one retry: five more seconds bring no further call.
    rig.timers.advance(5000);
    EXPECT_EQ(rig.engine.calls.size(), 2u);
}

// Muting sends volume 0 and greys the slider. Unmuting sends the slider's 40 again, and releasing
// the slider sends its value once more, which makes three calls.
TEST(PlayerController, MuteAndVolume) {
    Rig rig;
    rig.view.volume = 40;
    rig.controller.ToggleMute();
    EXPECT_TRUE(rig.view.mute);
    EXPECT_FALSE(rig.view.volumeEnabled);
    rig.controller.ToggleMute();
    EXPECT_TRUE(rig.view.volumeEnabled);
    rig.controller.VolumeReleased();
    EXPECT_EQ(rig.engine.calls,
              (std::vector<std::string>{"SetVolume 0", "SetVolume 40", "SetVolume 40"}));
}

// Adding a local file makes an entry named after the file, hands the tag reading to the readTags
// hook with the entry's id, plays it at once, shows the list and saves the playlist file.
TEST(PlayerController, AddAndPlayLocalFileAndLinks) {
    Rig rig;
    test::TempDir dir;
    rig.controller.PlaylistFile = dir.file("Default.pls");
    // The tags are read elsewhere (on a worker): the entry is named after the file.
    std::vector<std::pair<TPlaylistItemId, std::string>> tagReads;
    rig.controller.Hooks.readTags = [&](TPlaylistItemId id, const std::string& path) {
        tagReads.emplace_back(id, path);
    };
    rig.controller.AddAndPlay("/music/无题.mp3");
    ASSERT_EQ(rig.playlist.Count(), 1);
    const TDDPlaylistItem& e = *rig.playlist.entries.Items(0);
    EXPECT_EQ(e.Title, "无题");  // the file name without extension
    // There is no artist yet, so the caption is the title followed by " - ".
    EXPECT_EQ(e.Caption, "无题 - ");
    EXPECT_EQ(tagReads,
              (std::vector<std::pair<TPlaylistItemId, std::string>>{{e.Id(), "/music/无题.mp3"}}));
    EXPECT_EQ(rig.playlist.CurrentItem(), 0);
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"Stop", "Play /music/无题.mp3"}));
    EXPECT_TRUE(rig.view.listShown);
    EXPECT_TRUE(FileExists(dir.file("Default.pls")));

    std::vector<std::string> links;
    rig.controller.Hooks.handleLink = [&](const std::string& l) { links.push_back(l); };
    rig.controller.AddAndPlay("velmo://abcPL/");
    rig.controller.AddAndPlay("Velmo://notalink");  // the prefix is case-sensitive
    EXPECT_EQ(links, std::vector<std::string>{"velmo://abcPL"});
    EXPECT_EQ(rig.playlist.Count(), 2);
}

TEST(PlayerController, PlaylistRoundTripAndDamagedFileNotice) {
    test::TempDir dir;
    {
        Rig rig;
        rig.controller.PlaylistFile = dir.file("Default.pls");
        rig.playlist.AddEntries(3);
        ASSERT_TRUE(rig.controller.SavePlaylist());
    }
    Rig rig;
    rig.controller.PlaylistFile = dir.file("Default.pls");
    rig.controller.LoadPlaylist();
    EXPECT_EQ(rig.playlist.Count(), 3);
    EXPECT_TRUE(rig.view.listShown);
    EXPECT_TRUE(rig.view.notices.empty());

    // The playlist text is left unfinished so that loading fails.
    dir.write("Broken.pls", "<DefaultList><PlayerList>");
    Rig broken;
    broken.controller.PlaylistFile = dir.file("Broken.pls");
    broken.controller.LoadPlaylist();
    // A failed load shows one notice and keeps the list hidden.
    EXPECT_FALSE(broken.view.listShown);
    EXPECT_EQ(broken.view.notices.size(), 1u);
    broken.playlist.AddEntries(1);
    // Saving over the damaged file still succeeds. It adds a second notice naming a file that
    // starts "Broken.pls.bad-".
    EXPECT_TRUE(broken.controller.SavePlaylist());
    ASSERT_EQ(broken.view.notices.size(), 2u);
    EXPECT_NE(broken.view.notices[1].find("Broken.pls.bad-"), std::string::npos);
}

// Two cue tracks share one rip: track 1 runs from 0 to 200.5 s, and track 2 from 200.5 s to the
// file's end (CueEnd -1). Entry 3 is a stream.
TEST(PlayerController, ACueTrackPlaysItsPartAndTheEngineLearnsWhatFollows) {
    Rig rig;
    rig.playlist.AddEntries(4);
    // Entries 1 and 2 are tracks of one rip; entry 3 is a network song.
    for (int i : {1, 2}) {
        TDDPlaylistItem& e = *rig.playlist.entries.Items(i);
        e.FileName = "/m/rip.flac";
        e.CueTrack = i;
        e.CueStart = i == 1 ? 0 : 200.5;
        e.CueEnd = i == 1 ? 200.5 : -1;
    }
    rig.playlist.entries.Items(3)->ISURL = true;
    rig.playlist.SetCurrentItem(1);
    // The play request carries the track's range. With the gain mode left as the controller has
    // it, the request asks for track gain.
    rig.controller.PlayPause();
    ASSERT_EQ(rig.engine.requests.size(), 1u);
    EXPECT_EQ(rig.engine.calls.back(), "Play /m/rip.flac");
    EXPECT_EQ(rig.engine.requests[0].rangeStart, 0);
    EXPECT_EQ(rig.engine.requests[0].rangeEnd, 200.5);
    EXPECT_EQ(rig.engine.requests[0].gainMode, ReplayGainMode::Track);

    // What the play mode plays when the track ends, as the end itself would.
    struct Case {
        PlayMode mode;
        int current;
        // UpcomingTrack says what the play mode would play next. With no current entry (-1),
        // LoopList and RepeatOne both start at entry 0. Sequential stops before a stream, so the
        // entry before it reports nothing.
        int expected;  // -1: nothing (the end of the list, a stream, stop after track)
    } cases[] = {
        {PlayMode::Sequential, 1, 2},  {PlayMode::Sequential, 2, -1},  // a stream next
        {PlayMode::Sequential, 3, -1}, {PlayMode::LoopList, 3, 0},
        {PlayMode::LoopList, -1, 0},   {PlayMode::RepeatOne, 2, 2},
        {PlayMode::RepeatOne, -1, 0},  {PlayMode::StopAfterTrack, 0, -1},
    };
    // The rig is kept across cases; each case sets the mode and the current entry itself, so what
    // the previous end played does not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.current);
        rig.controller.Mode = c.mode;
        rig.playlist.owner.Fields.CurrentItem = c.current;
        std::string name;
        PlayRequest request;
        // The controller tells the engine what follows. The test then checks that the end plays
        // exactly that name and range.
        const bool known = rig.controller.UpcomingTrack(name, request);
        ASSERT_EQ(known, c.expected >= 0);
        if (!known)
            continue;
        const TDDPlaylistItem& next = *rig.playlist.entries.Items(c.expected);
        EXPECT_EQ(name, next.FileName);
        EXPECT_EQ(request.rangeStart, next.CueStart);
        // A plain entry's request has no range end (-1).
        EXPECT_EQ(request.rangeEnd, next.IsCueTrack() ? next.CueEnd : -1);
        // The end then plays exactly what was announced.
        rig.engine.state = EngineState::kEnded;
        rig.engine.requests.clear();
        rig.engine.calls.clear();
        rig.controller.OnEnd(EngineState::kEnded);
        ASSERT_EQ(rig.engine.requests.size(), 1u);
        EXPECT_EQ(rig.engine.calls.back(), "Play " + name);
        EXPECT_TRUE(rig.engine.requests[0].samePart(request));
    }
}

// Entries 2 and 3 are cue tracks of one rip and are played in album context. Neighbours are the
// paths of the entries before and after, leaving out an entry of the same rip: entry 2 lists only
// /m/1.mp3, and entry 3 lists none.
TEST(PlayerController, AlbumGainAsksAboutTheNeighbours) {
    Rig rig;
    rig.playlist.AddEntries(4);
    for (int i : {2, 3}) {
        rig.playlist.entries.Items(i)->FileName = "/m/rip.ape";
        rig.playlist.entries.Items(i)->CueTrack = i;
    }
    rig.controller.GainMode = ReplayGainMode::Album;
    rig.controller.PreampDb = 3;
    struct Case {
        int index;
        bool albumContext;
        std::vector<std::string> neighbours;
    } cases[] = {
        {0, false, {"/m/1.mp3"}},
        {1, false, {"/m/0.mp3", "/m/rip.ape"}},
        {2, true, {"/m/1.mp3"}},  // the next track of the same rip: the same album
        {3, true, {}},
    };
    for (const Case& c : cases) {
        rig.playlist.SetCurrentItem(c.index);
        rig.engine.requests.clear();
        rig.controller.ItemDoubleClicked();
        ASSERT_EQ(rig.engine.requests.size(), 1u);
        const PlayRequest& r = rig.engine.requests[0];
        EXPECT_EQ(r.albumContext, c.albumContext) << c.index;
        EXPECT_EQ(r.albumNeighbours, c.neighbours) << c.index;
        EXPECT_EQ(r.gainMode, ReplayGainMode::Album);
        // The preamp set on the controller reaches each request unchanged.
        EXPECT_EQ(r.preampDb, 3);
    }
}

// A resume point is taken only when the engine is playing or paused on a local current entry. When
// stopped or ended, on entry 2 (a stream) or with no current entry, there is none.
TEST(PlayerController, ResumeSavesThePlayingLocalEntryAndStartsItThereOnce) {
    Rig rig;
    rig.playlist.AddEntries(3);
    rig.playlist.entries.Items(2)->ISURL = true;
    // Saved at exit: what plays or pauses, where the listener is; never a stream.
    struct Case {
        int current;
        int state;
        bool saved;
    } cases[] = {
        {1, EngineState::kPlaying, true},  {1, EngineState::kPaused, true},
        {1, EngineState::kStopped, false}, {1, EngineState::kEnded, false},
        {2, EngineState::kPlaying, false}, {-1, EngineState::kPlaying, false},
    };
    for (const Case& c : cases) {
        rig.playlist.owner.Fields.CurrentItem = c.current;
        rig.engine.state = c.state;
        // Every case uses the same position, so a saved point can be checked against 61234 ms.
        rig.engine.position = 61234;
        const auto point = rig.controller.ResumePointNow();
        ASSERT_EQ(point.has_value(), c.saved) << c.current << " " << c.state;
        if (point) {
            EXPECT_EQ(point->index, 1);
            EXPECT_EQ(point->path, "/m/1.mp3");
            EXPECT_EQ(point->positionMs, 61234);
        }
    }

    // After a restart: the entry is current, and its first play begins there.
    Rig next;
    next.playlist.AddEntries(3);
    next.playlist.entries.Items(2)->ISURL = true;
    // The point's index and path match a local entry, so the entry becomes current and only its
    // first play starts at the saved position.
    next.controller.ApplyResumePoint({1, "/m/1.mp3", 61234});
    EXPECT_EQ(next.playlist.CurrentItem(), 1);
    next.controller.PlayPause();
    ASSERT_EQ(next.engine.requests.size(), 1u);
    EXPECT_EQ(next.engine.calls.back(), "Play /m/1.mp3");
    EXPECT_EQ(next.engine.requests[0].startAtMs, 61234);
    next.engine.state = EngineState::kEnded;
    // With the engine ended, PlayPause plays the entry again from 0, because the saved position
    // was used once.
    next.controller.PlayPause();  // played again: from the start
    EXPECT_EQ(next.engine.requests.back().startAtMs, 0);

    // A point whose entry moved or went, or a stream, is not used.
    for (const ResumeCase& c :
         std::initializer_list<ResumeCase>{{0, "/m/1.mp3"}, {7, "/m/1.mp3"}, {2, "/m/2.mp3"}}) {
        Rig other;
        other.playlist.AddEntries(3);
        other.playlist.entries.Items(2)->ISURL = true;
        // Index 0 holds another path, 7 is past three entries, and 2 is a stream: each point is
        // turned down, no entry becomes current, and a later play starts at 0.
        other.controller.ApplyResumePoint({c.index, c.path, 5000});
        EXPECT_EQ(other.playlist.CurrentItem(), -1) << c.index;
        other.playlist.SetCurrentItem(2);
        other.controller.PlayPause();
        EXPECT_EQ(other.engine.requests.back().startAtMs, 0);
    }
}

// Adding a cue sheet only stops the engine and asks for tags. Playing waits until EntryTagsChanged
// reports, with its second argument true, that the entry became the sheet's tracks.
TEST(PlayerController, ASheetAddedToPlayPlaysItsFirstTrackOnceRead) {
    Rig rig;
    test::TempDir dir;
    rig.controller.PlaylistFile = dir.file("Default.pls");
    std::vector<TPlaylistItemId> reads;
    rig.controller.Hooks.readTags = [&](TPlaylistItemId id, const std::string&) {
        reads.push_back(id);
    };
    rig.controller.AddAndPlay("/music/专辑.cue");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(rig.engine.calls, std::vector<std::string>{"Stop"}) << "nothing to play yet";
    // The reader turned the entry into two tracks; the first keeps the entry's id.
    TAddedFile sheet;
    sheet.sheet = true;
    sheet.tracks = {{"/music/专辑.flac", "一", "", 1, 0, 10, 10},
                    {"/music/专辑.flac", "二", "", 2, 10, -1, 5}};
    // The first track keeps the sheet entry's id, so it is at index 0 and plays with the range end
    // 10 s.
    ApplyAddedFile(rig.playlist.entries, reads[0], "/music/专辑.cue", sheet, true);
    rig.controller.EntryTagsChanged(reads[0], true);
    EXPECT_EQ(rig.playlist.CurrentItem(), 0);
    EXPECT_EQ(rig.engine.calls.back(), "Play /music/专辑.flac");
    EXPECT_EQ(rig.engine.requests.back().rangeEnd, 10);

    // A FLAC added to play may hold a sheet too; when it holds none it plays whole.
    rig.engine.calls.clear();
    rig.controller.AddAndPlay("/music/single.flac");
    EXPECT_EQ(rig.engine.calls, std::vector<std::string>{"Stop"});
    // Reported with false, the FLAC entry plays whole, with no range.
    rig.controller.EntryTagsChanged(reads.back(), false);
    EXPECT_EQ(rig.engine.calls.back(), "Play /music/single.flac");
    EXPECT_FALSE(rig.engine.requests.back().hasRange());

    // A whole file that plays and turns out to be an album starts again as track 1.
    rig.engine.state = EngineState::kPlaying;
    rig.engine.calls.clear();
    // The same entry, already playing, reported with true: the controller stops and plays it
    // again.
    rig.controller.EntryTagsChanged(reads.back(), true);
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"Stop", "Play /music/single.flac"}));
}
