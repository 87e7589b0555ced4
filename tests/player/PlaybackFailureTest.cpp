// Entries that cannot be played: the user is told why, the entry is marked and kept, and
// the player goes on by the play mode without going round for ever; and the end of the
// list leaves a window that no longer says it plays.

#include <gtest/gtest.h>

#include "core/audio/AudioError.h"
#include "core/base/Timer.h"
#include "core/player/PlaybackFailure.h"
#include "core/player/PlayerController.h"
#include "player/PlayerFakes.h"

using namespace velmo;
using namespace velmo::test;

namespace {

constexpr int kNetworkFailure = 5;
constexpr int detailOf(AudioError e) {
    return static_cast<int>(e);
}

struct Rig {
    FakeEngine engine;
    FakeView view;
    FakePlaylist playlist;
    ManualTimers timers;
    PlayerController controller{engine, view, playlist, timers};

    explicit Rig(int entries, PlayMode mode = PlayMode::Sequential) {
        playlist.AddEntries(entries);
        controller.Mode = mode;
    }
    const TDDPlaylistItem& entry(int i) { return *playlist.entries.Items(i); }
    // The engine reports that the current entry did not open.
    void FailCurrent(int detail) {
        engine.state = EngineState::kOpenFailed;
        engine.calls.clear();
        controller.OnError(EngineState::kOpenFailed, detail);
    }
    void PlayCurrent() {
        engine.state = EngineState::kPlaying;
        controller.OnStateChange(EngineState::kPlaying);
    }
};

}  // namespace

TEST(PlaybackFailure, TheReasonIsShownTheEntryMarkedAndTheNextPlaysASecondLater) {
    struct Case {
        int detail;
        std::string text;
    } cases[] = {
        {detailOf(AudioError::NoSuchFile), "文件不存在：1.mp3"},
        {detailOf(AudioError::NotAFile), "不是音频文件（是文件夹或设备）：1.mp3"},
        {detailOf(AudioError::EmptyFile), "文件是空的：1.mp3"},
        {detailOf(AudioError::FileFormat), "不是音频文件或已损坏：1.mp3"},
        {detailOf(AudioError::Implausible), "不是音频文件或已损坏：1.mp3"},
        {detailOf(AudioError::FileOpen), "无法读取文件：1.mp3"},
        {detailOf(AudioError::Position), "音轨超出了文件的长度（CUE 文件与音频不符）：1.mp3"},
        {kNetworkFailure, "无法连接：1.mp3"},
    };
    for (const Case& c : cases) {
        Rig rig(3);
        rig.playlist.SetCurrentItem(0);
        rig.PlayCurrent();
        rig.playlist.SetCurrentItem(1);
        rig.FailCurrent(c.detail);
        EXPECT_EQ(rig.view.stateText, c.text);
        // The title names the entry that failed, not the one that played before.
        EXPECT_EQ(rig.view.title, "t1");
        EXPECT_FALSE(rig.view.playChecked);
        EXPECT_TRUE(rig.entry(1).PlayFailed);
        EXPECT_EQ(rig.playlist.Count(), 3);  // kept: the file may come back
        rig.timers.advance(PlayerController::kRetryDelayMs - 1);
        EXPECT_TRUE(rig.engine.calls.empty());
        rig.timers.advance(1);
        EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"Stop", "Play /m/2.mp3"})) << c.text;
        // The status line keeps the reason until the next entry reports playing.
        EXPECT_EQ(rig.view.stateText, c.text);
    }
}

TEST(PlaybackFailure, ANetworkEntryIsNamedByItsAddress) {
    TDDPlaylistItem online;
    online.FileName = "http://example.net/a.mp3";
    EXPECT_EQ(PlaybackFailureText(kNetworkFailure, &online), "无法连接：http://example.net/a.mp3");
    EXPECT_EQ(PlaybackFailureText(detailOf(AudioError::NoSuchFile), nullptr), "文件不存在");
}

TEST(PlaybackFailure, TheMarkGoesWhenTheEntryPlays) {
    Rig rig(2);
    rig.playlist.SetCurrentItem(0);
    rig.FailCurrent(detailOf(AudioError::NoSuchFile));
    ASSERT_TRUE(rig.entry(0).PlayFailed);
    // The file came back and the user plays it.
    rig.controller.ItemDoubleClicked();
    EXPECT_FALSE(rig.controller.RetryPending());  // the user's choice cancels the skip
    rig.PlayCurrent();
    EXPECT_FALSE(rig.entry(0).PlayFailed);
    EXPECT_EQ(rig.view.stateText, "播放中");
}

TEST(PlaybackFailure, EachPlayModeGoesOnAsAfterATrackAndNeverRoundForEver) {
    struct Case {
        PlayMode mode;
        int failing;             // the entry that fails, of three
        const char* nextPlayed;  // after the retry, or null when nothing starts
    } cases[] = {
        {PlayMode::Sequential, 0, "Play /m/1.mp3"},
        {PlayMode::Sequential, 2, nullptr},  // the last entry: the list has ended
        {PlayMode::LoopList, 2, "Play /m/0.mp3"},
        {PlayMode::RepeatOne, 1, nullptr},  // the same entry would fail again
        {PlayMode::StopAfterTrack, 1, nullptr},
    };
    for (const Case& c : cases) {
        Rig rig(3, c.mode);
        rig.playlist.SetCurrentItem(c.failing);
        rig.FailCurrent(detailOf(AudioError::FileFormat));
        rig.timers.advance(PlayerController::kRetryDelayMs);
        const bool played =
            !rig.engine.calls.empty() && rig.engine.calls.back().rfind("Play", 0) == 0;
        EXPECT_EQ(played, c.nextPlayed != nullptr) << static_cast<int>(c.mode);
        if (c.nextPlayed)
            EXPECT_EQ(rig.engine.calls.back(), c.nextPlayed);
        else
            EXPECT_EQ(rig.view.stateText,
                      "不是音频文件或已损坏：" + std::to_string(c.failing) + ".mp3");
    }
}

TEST(PlaybackFailure, AListWhereEveryEntryFailsStopsAfterOneRound) {
    Rig rig(3, PlayMode::LoopList);
    rig.playlist.SetCurrentItem(1);
    int opens = 0;
    for (int step = 0; step < 10; ++step) {
        rig.FailCurrent(detailOf(AudioError::NoSuchFile));
        rig.timers.advance(PlayerController::kRetryDelayMs);
        if (rig.engine.calls.empty())
            break;
        ++opens;
    }
    EXPECT_EQ(opens, 2);  // entries 2 and 0 after 1: each tried once
    EXPECT_FALSE(rig.controller.RetryPending());
    EXPECT_EQ(rig.view.stateText, PlayerController::kNothingPlayableText);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rig.entry(i).PlayFailed) << i;
    // The user asks again: a new round starts.
    rig.controller.Next();
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"Stop", "Play /m/1.mp3"}));
    // One good entry among failing ones keeps the loop going.
    rig.PlayCurrent();
    rig.playlist.SetCurrentItem(2);
    rig.FailCurrent(detailOf(AudioError::NoSuchFile));
    EXPECT_TRUE(rig.controller.RetryPending());
}

TEST(PlaybackFailure, TheEndOfTheListLeavesTheWindowStopped) {
    struct Case {
        PlayMode mode;
        int current;
        bool stops;
    } cases[] = {
        {PlayMode::Sequential, 1, true},  {PlayMode::StopAfterTrack, 0, true},
        {PlayMode::Sequential, 0, false}, {PlayMode::LoopList, 1, false},
        {PlayMode::RepeatOne, 1, false},
    };
    for (const Case& c : cases) {
        Rig rig(2, c.mode);
        rig.playlist.SetCurrentItem(c.current);
        rig.PlayCurrent();
        rig.engine.state = EngineState::kEnded;
        rig.controller.OnEnd(EngineState::kEnded);
        EXPECT_EQ(rig.view.playChecked, !c.stops) << static_cast<int>(c.mode);
        EXPECT_EQ(rig.view.stateText, c.stops ? PlayerController::kStoppedText : "播放中")
            << static_cast<int>(c.mode);
    }
}

TEST(PlaybackFailure, TagsArrivingLaterRetitleOnlyTheTrackThatPlays) {
    Rig rig(2);
    rig.playlist.SetCurrentItem(0);
    rig.PlayCurrent();
    TDDPlaylistItem& playing = *rig.playlist.entries.Items(0);
    playing.Caption = "标题 - 歌手";
    rig.controller.EntryTagsChanged(rig.entry(1).Id());
    EXPECT_EQ(rig.view.title, "t0");
    rig.controller.EntryTagsChanged(playing.Id());
    EXPECT_EQ(rig.view.title, "标题 - 歌手");
}
