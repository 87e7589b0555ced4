#include "core/player/PlayerController.h"

#include "core/base/Text.h"
#include "core/base/Trace.h"
#include "core/player/TimeText.h"
#include "core/playlist/LocalFileEntry.h"
#include "core/playlist/PlaylistFile.h"

namespace velmo {

namespace {
constexpr double kMsPerDay = 86400000.0;
}

PlayerController::PlayerController(PlayerEngine& engine, PlayerView& view, PlaylistPort& playlist,
                                   TimerFactory& timers)
    : engine_(engine), view_(view), playlist_(playlist), retryTimer_(timers.createTimer()) {
    retryTimer_->onTimeout = [this] { EndOfTrack(true); };
}

TDDPlaylistItem* PlayerController::CurrentEntry() {
    return playlist_.Entries().Items(playlist_.CurrentItem());
}

void PlayerController::PlayPause() {
    if (playlist_.Count() == 0)
        return;
    switch (engine_.State()) {
        case EngineState::kStopped:
        case EngineState::kEnded:
            if (playlist_.CurrentItem() < 0)
                playlist_.SetCurrentItem(0);
            if (TDDPlaylistItem* entry = CurrentEntry())
                engine_.Play(entry->FileName);
            break;
        case EngineState::kPlaying:
            engine_.Pause();
            break;
        case EngineState::kPaused:
            engine_.Resume();
            break;
        default:
            break;  // connecting or a failed open: nothing to toggle
    }
}

void PlayerController::Next() {
    const int count = playlist_.Count();
    if (count == 0)
        return;
    int next = playlist_.CurrentItem() + 1;
    if (next > count - 1)
        next = 0;
    playlist_.SetCurrentItem(next);
    engine_.Stop();
    PlayPause();
}

void PlayerController::Previous() {
    if (playlist_.Count() == 0)
        return;
    playlist_.SetCurrentItem(playlist_.CurrentItem() - 1);
    // Before the first entry there is no wrap: the mark goes and playback goes on.
    if (playlist_.CurrentItem() >= 0) {
        engine_.Stop();
        PlayPause();
    }
}

void PlayerController::ItemDoubleClicked() {
    if (engine_.State() == EngineState::kConnecting) {
        // A stream is being opened: keep the mark on it rather than starting another.
        playlist_.SetCurrentItem(loadingIndex_);
        return;
    }
    engine_.Stop();
    if (TDDPlaylistItem* entry = CurrentEntry())
        engine_.Play(entry->FileName);
}

void PlayerController::ToggleMute() {
    view_.SetMuteChecked(!view_.MuteChecked());
    ApplyMute();
}

void PlayerController::ApplyMute() {
    if (view_.MuteChecked()) {
        engine_.SetVolume(0);
        view_.SetVolumeEnabled(false);
    } else {
        engine_.SetVolume(view_.VolumePosition());
        view_.SetVolumeEnabled(true);
    }
}

void PlayerController::VolumeReleased() {
    engine_.SetVolume(view_.VolumePosition());
}

void PlayerController::PositionPressed() {
    positionDragging_ = true;
}

void PlayerController::PositionReleased() {
    engine_.SetPosition(view_.PositionValue() * 1000);
    positionDragging_ = false;
}

void PlayerController::AddAndPlay(const std::string& text) {
    TDDPlaylistItems& entries = playlist_.Entries();
    {
        TPlaylistUpdate update(entries);
        if (StartsWith(text, "velmo")) {
            std::string link = text;
            if (EndsWith(link, "/"))
                link.pop_back();
            if (Hooks.handleLink)
                Hooks.handleLink(link);
        } else {
            TDDPlaylistItem& entry = entries.Add();
            ApplyLocalFileTags(entry, text, engine_.ReadTags(text));
            playlist_.SetCurrentItem(entries.Count() - 1);
            engine_.Stop();
            if (TDDPlaylistItem* current = CurrentEntry())
                engine_.Play(current->FileName);
        }
    }
    SavePlaylist();
}

void PlayerController::LoadPlaylist() {
    const TPlaylistReadResult result = ReadPlaylist(PlaylistFile, playlist_.Entries());
    if (result.damaged) {
        Trace("playlist", result.error);
        view_.ShowNotice("播放列表文件已损坏，读出 " + std::to_string(result.added) +
                         " 首；原文件将在保存前另存");
    }
    ShowPanelRule();
}

bool PlayerController::SavePlaylist() {
    const TPlaylistWriteResult result = WritePlaylist(PlaylistFile, playlist_.Entries());
    if (!result.keptAside.empty())
        view_.ShowNotice("损坏的播放列表已另存为 " + result.keptAside);
    if (!result) {
        Trace("playlist", result.error);
        view_.ShowNotice("播放列表无法保存：" + result.error);
    }
    ShowPanelRule();
    return result.ok;
}

void PlayerController::ShowPanelRule() {
    view_.ShowPlaylistOrPanel(playlist_.Count() > 0);
}

void PlayerController::NotifyPlugins(int code) {
    if (Hooks.notifyPlugins)
        Hooks.notifyPlugins(code, CurrentEntry(), engine_.GetLength());
}

void PlayerController::OnStateChange(int state) {
    switch (state) {
        case EngineState::kPlaying:
            OnPlaying();
            break;
        case EngineState::kPaused:
            view_.ShowStateText(kPausedText);
            break;
        case EngineState::kConnecting:
            view_.ShowStateText(kLoadingText);
            loadingIndex_ = playlist_.CurrentItem();
            if (TDDPlaylistItem* entry = CurrentEntry(); entry && Hooks.setCacheNames)
                Hooks.setCacheNames(*entry);
            break;
        default:
            break;
    }
    view_.SetPlayChecked(state == EngineState::kPlaying);
}

void PlayerController::OnPlaying() {
    if (Hooks.applyEqualizer)
        Hooks.applyEqualizer();
    const int lengthMs = engine_.GetLength();
    TDDPlaylistItem* entry = CurrentEntry();
    // The current mark may have gone (previous before the first entry) while the track
    // plays on; the steps that need an entry then have none to use.
    if (entry)
        view_.ShowTitle(entry->Caption);
    view_.SetPositionMax(lengthMs / 1000);
    view_.ShowStateText(kPlayingText);
    if (entry) {
        TPlaylistUpdate update(playlist_.Entries());
        entry->LongTime = lengthMs / kMsPerDay;
        playlist_.Entries().Changed();
    }
    if (Hooks.setLyricLength)
        Hooks.setLyricLength(lengthMs);
    NotifyPlugins(kPluginTrackStarted);
    entry = CurrentEntry();
    if (entry && !lyricLookupRunning_)
        StartLyricLookup(*entry);
    entry = CurrentEntry();
    if (entry && entry->ISURL && Hooks.sendPlayReport)
        Hooks.sendPlayReport(*entry);
}

void PlayerController::StartLyricLookup(const TDDPlaylistItem& entry) {
    if (!Hooks.startLyricLookup)
        return;
    lyricLookupRunning_ = true;
    if (!Hooks.startLyricLookup(entry, [this] { lyricLookupRunning_ = false; }))
        lyricLookupRunning_ = false;
}

void PlayerController::OnEnd(int) {
    EndOfTrack(false);
}

void PlayerController::OnError(int, int detail) {
    // A network stream that failed to open: skip on after a second, as at a track's end.
    if (detail == 5)
        retryTimer_->start(kRetryDelayMs);
}

void PlayerController::EndOfTrack(bool fromRetry) {
    ApplyPlayMode();
    if (Hooks.clearLyric)
        Hooks.clearLyric();
    NotifyPlugins(kPluginTrackEnded);
    if (fromRetry)
        retryTimer_->stop();
}

void PlayerController::ApplyPlayMode() {
    switch (Mode) {
        case PlayMode::Sequential:
            if (playlist_.CurrentItem() < playlist_.Count() - 1)
                Next();
            break;
        case PlayMode::LoopList:
            Next();
            break;
        case PlayMode::RepeatOne:
            PlayPause();
            break;  // the engine has ended: plays again
        case PlayMode::StopAfterTrack:
            break;
    }
}

void PlayerController::OnTick(int, int lengthMs, int positionMs, std::span<const float> spectrum) {
    if (!positionDragging_)
        view_.SetPositionValue(positionMs / 1000);
    view_.ShowTime(PositionAndLength(positionMs, lengthMs));
    ++tickCounter_;
    if (view_.MainWindowVisible())
        view_.DrawSpectrum(spectrum);
    if (tickCounter_ == 3 && view_.LyricButtonChecked()) {
        std::string line =
            Hooks.lyricLineAt ? Hooks.lyricLineAt(engine_.GetPosition()) : std::string();
        if (Trim(line).empty())
            line = kEmptyLyricLine;
        if (Hooks.showDesktopLyric)
            Hooks.showDesktopLyric(line);
    }
    if (tickCounter_ > 2)
        tickCounter_ = 0;
}

}  // namespace velmo
