#pragma once
// The logic of the main window: it turns the user's commands and the engine's reports into
// playback of the playlist. It starts, pauses, resumes and skips tracks, applies the play
// mode when a track ends, shows the state, title, time and position, keeps the volume,
// starts the lyric lookup for each track, tells the plug-ins when a track starts and ends,
// and retries after a network error. It never keeps its own copy of the engine state.

#include <memory>
#include <span>
#include <string>

#include "core/base/Timer.h"
#include "core/config/Settings.h"
#include "core/player/PlayerPorts.h"

namespace velmo {

class PlayerController {
  public:
    static constexpr const char* kPlayingText = "播放中";
    static constexpr const char* kPausedText = "暂停";
    static constexpr const char* kLoadingText = "Loading...";
    static constexpr const char* kEmptyLyricLine = ". . .";
    static constexpr int kRetryDelayMs = 1000;
    static constexpr int kPluginTrackStarted = 108;
    static constexpr int kPluginTrackEnded = 109;

    PlayerController(PlayerEngine& engine, PlayerView& view, PlaylistPort& playlist,
                     TimerFactory& timers);

    PlayerHooks Hooks;
    PlayMode Mode = PlayMode::Sequential;
    std::string PlaylistFile;

    // Commands.
    void PlayPause();
    void Next();
    void Previous();
    // The view has made the double-clicked entry current.
    void ItemDoubleClicked();
    // Mute toggled from outside the button (a control message): flips btn_sound first.
    void ToggleMute();
    // btn_sound has just changed its checked state: follow it.
    void ApplyMute();
    void VolumeReleased();
    void PositionPressed();
    void PositionReleased();
    // A local file or a song link: add it and play it.
    void AddAndPlay(const std::string& text);
    void LoadPlaylist();
    // Writes the playlist file; false (and a notice) when it could not be written.
    bool SavePlaylist();
    void NotifyPlugins(int code);

    // Engine reports.
    void OnStateChange(int state);
    void OnEnd(int code);
    void OnTick(int state, int lengthMs, int positionMs, std::span<const float> spectrum);
    void OnError(int code, int detail);

    bool PositionDragging() const { return positionDragging_; }
    int LoadingIndex() const { return loadingIndex_; }
    bool LyricLookupRunning() const { return lyricLookupRunning_; }
    bool RetryPending() const { return retryTimer_->active(); }

  private:
    void EndOfTrack(bool fromRetry);
    void ApplyPlayMode();
    void OnPlaying();
    void StartLyricLookup(const TDDPlaylistItem& entry);
    void ShowPanelRule();
    TDDPlaylistItem* CurrentEntry();

    PlayerEngine& engine_;
    PlayerView& view_;
    PlaylistPort& playlist_;
    std::unique_ptr<Timer> retryTimer_;  // tmr_lanerr
    int tickCounter_ = 0;
    bool positionDragging_ = false;
    int loadingIndex_ = -1;
    bool lyricLookupRunning_ = false;
};

}  // namespace velmo
