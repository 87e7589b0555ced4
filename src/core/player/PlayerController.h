#pragma once
// The logic of the main window: it turns the user's commands and the engine's reports into
// playback of the playlist. It starts, pauses, resumes and skips tracks, applies the play
// mode when a track ends, shows the state, title, time and position, keeps the volume,
// starts the lyric lookup for each track, tells the plug-ins when a track starts and ends,
// and retries after a network error. It never keeps its own copy of the engine state.
//
// An entry that cannot be played is said so in the status line and marked in the list
// (it stays: the file may come back); a second later the player goes on by the play
// mode. After every entry has failed in a row it stops rather than go round for ever.
//
// Beyond that: a track of a cue sheet plays its part of the file; the tags' loudness
// correction is asked for in the chosen mode; the engine learns what the play mode will
// play next (UpcomingTrack) so that it can follow on without a gap; and the position a
// previous run stopped at is where the first play of that entry begins (resume).

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/Timer.h"
#include "core/config/Settings.h"
#include "core/player/PlayerPorts.h"
#include "core/playlist/PlaylistSaver.h"

namespace velmo {

class PlayerController {
  public:
    static constexpr const char* kPlayingText = "播放中";
    static constexpr const char* kPausedText = "暂停";
    static constexpr const char* kLoadingText = "Loading...";
    // Playback ended and nothing follows (the end of the list, stop after track).
    static constexpr const char* kStoppedText = "已停止";
    static constexpr const char* kNothingPlayableText = "列表中的歌曲都无法播放";
    static constexpr const char* kEmptyLyricLine = ". . .";
    static constexpr int kRetryDelayMs = 1000;
    static constexpr int kPluginTrackStarted = 108;
    static constexpr int kPluginTrackEnded = 109;

    PlayerController(PlayerEngine& engine, PlayerView& view, PlaylistPort& playlist,
                     TimerFactory& timers);

    PlayerHooks Hooks;
    PlayMode Mode = PlayMode::Sequential;
    std::string PlaylistFile;
    // The loudness correction asked of the engine for every track played from now on.
    ReplayGainMode GainMode = ReplayGainMode::Track;
    double PreampDb = 0;

    // Where the playing entry was when the player closed.
    struct ResumePoint {
        int index = -1;
        std::string path;
        int positionMs = 0;
    };

    // Commands.
    void PlayPause();
    void Next();
    void Previous();
    // The view has made the double-clicked entry current.
    void ItemDoubleClicked();
    // Plays the current entry from the start (a user's command).
    void PlayCurrentEntry();
    // Mute toggled from outside the button (a control message): flips btn_sound first.
    void ToggleMute();
    // btn_sound has just changed its checked state: follow it.
    void ApplyMute();
    void VolumeReleased();
    void PositionPressed();
    void PositionReleased();
    // A local file or a song link: add it and play it. A file's tags are read later, off
    // the main thread (Hooks.readTags); until then the entry shows its file name.
    void AddAndPlay(const std::string& text);
    // The tags of an entry have arrived: show its caption if it is the track playing. When
    // `expanded`, it is now the first of a cue sheet's tracks (or gone): a file that was
    // added to be played, or that plays whole, plays as that track.
    void EntryTagsChanged(TPlaylistItemId id, bool expanded = false);
    // What the play mode plays when the playing track ends, if it is a local file: its
    // name and request. Asked by the engine a few seconds before the end.
    bool UpcomingTrack(std::string& name, PlayRequest& request);
    // The point to save at exit: the playing (or paused) local entry and its position.
    std::optional<ResumePoint> ResumePointNow();
    // Makes the saved entry current, when it is still where it was; its first play
    // begins at the saved position. Call once the playlist is loaded.
    void ApplyResumePoint(const ResumePoint& point);
    void LoadPlaylist();
    // Writes the playlist file now (at exit); false (and a notice) when it could not be
    // written.
    bool SavePlaylist();
    // The entries changed: the playlist file is saved soon, on a worker once
    // SaveInBackground was called.
    void PlaylistChanged();
    void SaveInBackground(WorkerRegistry& workers, MainThread& main);
    void NotifyPlugins(int code);

    // Engine reports.
    void OnStateChange(int state);
    void OnEnd(int code);
    void OnTick(int state, int lengthMs, int positionMs, std::span<const float> spectrum);
    // The engine's tick now comes every `periods` tick periods (see TickPeriodsFor); the
    // lyric line still moves on every third period.
    void SetTickPeriods(int periods) { tickPeriods_ = periods > 1 ? periods : 1; }
    void OnError(int code, int detail);

    bool PositionDragging() const { return positionDragging_; }
    int LoadingIndex() const { return loadingIndex_; }
    bool LyricLookupRunning() const { return lyricLookupRunning_; }
    bool RetryPending() const { return retryTimer_->active(); }

  private:
    // Plays the entry at `index` (its part, its loudness, a resume point of its own).
    void PlayEntry(int index);
    PlayRequest RequestFor(int index, bool forPlay);
    // The commands as the play mode uses them; the public ones are the user's, who starts
    // a new round of tries and cancels a pending skip.
    void PlayOrToggle();
    void NextEntry();
    void UserCommand();
    void OpenFailed(int detail);
    void EndOfTrack(bool fromRetry);
    // True when it asked the engine to play something.
    bool ApplyPlayMode();
    void OnPlaying();
    void StartLyricLookup(const TDDPlaylistItem& entry);
    void ShowPanelRule();
    void ShowTimeIfChanged(int positionMs, int lengthMs);
    // Every byte a blank or control character (what trimming would remove).
    static bool IsBlank(std::string_view text);
    TDDPlaylistItem* CurrentEntry();
    PlaylistSaver& Saver();
    void ReportSave(const TPlaylistWriteResult& result);

    PlayerEngine& engine_;
    PlayerView& view_;
    PlaylistPort& playlist_;
    TimerFactory& timers_;
    std::unique_ptr<Timer> retryTimer_;  // tmr_lanerr
    std::unique_ptr<PlaylistSaver> saver_;
    int tickCounter_ = 0;
    int tickPeriods_ = 1;
    // The whole seconds the time display shows, so that a tick that changes none of them
    // formats no text (timeShown_ false: the display must be written anew).
    bool timeShown_ = false;
    int shownPosition_ = 0;
    int shownLength_ = 0;
    std::string lyricLine_;
    bool positionDragging_ = false;
    int loadingIndex_ = -1;
    bool lyricLookupRunning_ = false;
    // Entries that failed to open one after the other since something last played.
    int failuresInARow_ = 0;
    // An entry added to be played whose file is still being read (it may be a cue sheet,
    // or hold one): it plays once that is known.
    TPlaylistItemId pendingPlayId_ = 0;
    // The entry whose first play begins at a saved position.
    TPlaylistItemId resumeId_ = 0;
    int resumeMs_ = 0;
};

}  // namespace velmo
