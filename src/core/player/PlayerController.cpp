#include "core/player/PlayerController.h"

#include <algorithm>

#include "core/base/Text.h"
#include "core/base/Trace.h"
#include "core/player/PlaybackFailure.h"
#include "core/player/TimeText.h"
#include "core/playlist/LocalFileEntry.h"
#include "core/playlist/PlaylistFile.h"
#include "core/playlist/PlaylistStore.h"

namespace velmo {

namespace {
constexpr double kMsPerDay = 86400000.0;
}

PlayerController::PlayerController(PlayerEngine& engine, PlayerView& view, PlaylistPort& playlist,
                                   TimerFactory& timers)
    : engine_(engine),
      view_(view),
      playlist_(playlist),
      timers_(timers),
      retryTimer_(timers.createTimer()) {
    retryTimer_->onTimeout = [this] { EndOfTrack(true); };
}

TDDPlaylistItem* PlayerController::CurrentEntry() {
    return playlist_.Entries().Items(playlist_.CurrentItem());
}

void PlayerController::UserCommand() {
    failuresInARow_ = 0;
    retryTimer_->stop();
}

void PlayerController::PlayPause() {
    UserCommand();
    // After a failed open the button shows "play" and must not be dead: it tries the
    // current entry again (its file may have come back) and goes on from there.
    if (engine_.State() == EngineState::kOpenFailed && playlist_.Count() > 0) {
        if (playlist_.CurrentItem() < 0)
            playlist_.SetCurrentItem(0);
        if (TDDPlaylistItem* entry = CurrentEntry())
            engine_.Play(entry->FileName);
        return;
    }
    PlayOrToggle();
}

void PlayerController::PlayOrToggle() {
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
    UserCommand();
    NextEntry();
}

void PlayerController::NextEntry() {
    const int count = playlist_.Count();
    if (count == 0)
        return;
    int next = playlist_.CurrentItem() + 1;
    if (next > count - 1)
        next = 0;
    playlist_.SetCurrentItem(next);
    engine_.Stop();
    PlayOrToggle();
}

void PlayerController::Previous() {
    if (playlist_.Count() == 0)
        return;
    UserCommand();
    playlist_.SetCurrentItem(playlist_.CurrentItem() - 1);
    // Before the first entry there is no wrap: the mark goes and playback goes on.
    if (playlist_.CurrentItem() >= 0) {
        engine_.Stop();
        PlayOrToggle();
    }
}

void PlayerController::ItemDoubleClicked() {
    if (engine_.State() == EngineState::kConnecting) {
        // A stream is being opened: keep the mark on it rather than starting another.
        playlist_.SetCurrentItem(loadingIndex_);
        return;
    }
    UserCommand();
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
    // The display shows where the drag points meanwhile: the next tick writes it anew.
    timeShown_ = false;
}

void PlayerController::PositionReleased() {
    engine_.SetPosition(view_.PositionValue() * 1000);
    positionDragging_ = false;
    timeShown_ = false;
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
            // Named after the file for now: opening it here could block the window.
            ApplyLocalFileTags(entry, text, TTags{});
            if (Hooks.readTags)
                Hooks.readTags(entry.Id(), text);
            UserCommand();
            playlist_.SetCurrentItem(entries.Count() - 1);
            engine_.Stop();
            if (TDDPlaylistItem* current = CurrentEntry())
                engine_.Play(current->FileName);
        }
    }
    PlaylistChanged();
}

void PlayerController::EntryTagsChanged(TPlaylistItemId id) {
    const TDDPlaylistItem* entry = CurrentEntry();
    const int state = engine_.State();
    if (entry && entry->Id() == id &&
        (state == EngineState::kPlaying || state == EngineState::kPaused))
        view_.ShowTitle(entry->Caption);
}

PlaylistSaver& PlayerController::Saver() {
    if (!saver_ || saver_->Path() != PlaylistFile) {
        saver_ = std::make_unique<PlaylistSaver>(
            PlaylistFile, timers_,
            [this]() -> const TDDPlaylistItems& { return playlist_.Entries(); },
            [this](const TPlaylistWriteResult& result) { ReportSave(result); });
    }
    return *saver_;
}

void PlayerController::SaveInBackground(WorkerRegistry& workers, MainThread& main) {
    Saver().RunInBackground(workers, main);
}

void PlayerController::LoadPlaylist() {
    const TPlaylistReadResult result = Saver().Load(playlist_.Entries());
    if (result.damaged) {
        Trace("playlist", result.error);
        view_.ShowNotice("播放列表文件已损坏，读出 " + std::to_string(result.added) + " 首（" +
                         result.error + "）");
    }
    ShowPanelRule();
}

bool PlayerController::SavePlaylist() {
    const bool ok = Saver().SaveNow().ok;
    ShowPanelRule();
    return ok;
}

void PlayerController::PlaylistChanged() {
    Saver().Changed();
    ShowPanelRule();
}

void PlayerController::ReportSave(const TPlaylistWriteResult& result) {
    if (!result.keptAside.empty())
        view_.ShowNotice("损坏的播放列表已另存为 " + result.keptAside);
    if (!result) {
        Trace("playlist", result.error);
        view_.ShowNotice("播放列表无法保存：" + result.error);
    }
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
    failuresInARow_ = 0;
    if (entry) {
        TPlaylistUpdate update(playlist_.Entries());
        entry->LongTime = lengthMs / kMsPerDay;
        entry->PlayFailed = false;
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

void PlayerController::OnError(int code, int detail) {
    // A failed open: a network stream reports the handle error (5), a local file what
    // kept it from playing. Other reports (an open still pending) change nothing.
    if (code == EngineState::kOpenFailed || detail == 5)
        OpenFailed(detail);
}

void PlayerController::OpenFailed(int detail) {
    TDDPlaylistItem* entry = CurrentEntry();
    const std::string text = PlaybackFailureText(detail, entry);
    Trace("player", "cannot play: " + text);
    if (entry) {
        view_.ShowTitle(entry->Caption);
        TPlaylistUpdate update(playlist_.Entries());
        entry->PlayFailed = true;
        playlist_.Entries().Changed();
    }
    view_.SetPlayChecked(false);
    // Every entry has failed in a row: going round again would fail the same way.
    if (++failuresInARow_ >= playlist_.Count()) {
        view_.ShowStateText(failuresInARow_ > 1 ? std::string(kNothingPlayableText) : text);
        retryTimer_->stop();
        return;
    }
    view_.ShowStateText(text);
    // Skip on after a second, as at a track's end.
    retryTimer_->start(kRetryDelayMs);
}

void PlayerController::EndOfTrack(bool fromRetry) {
    const bool started = ApplyPlayMode();
    // Nothing follows: the window must not go on saying it plays. After a failure the
    // status line keeps its reason.
    if (!started && !fromRetry) {
        view_.SetPlayChecked(false);
        view_.ShowStateText(kStoppedText);
    }
    if (Hooks.clearLyric)
        Hooks.clearLyric();
    NotifyPlugins(kPluginTrackEnded);
    if (fromRetry)
        retryTimer_->stop();
}

bool PlayerController::ApplyPlayMode() {
    switch (Mode) {
        case PlayMode::Sequential:
            if (playlist_.CurrentItem() >= playlist_.Count() - 1)
                return false;
            NextEntry();
            return true;
        case PlayMode::LoopList:
            NextEntry();
            return playlist_.Count() > 0;
        case PlayMode::RepeatOne: {
            // The engine has ended: plays again. After a failed open it does nothing.
            const int state = engine_.State();
            PlayOrToggle();
            return state == EngineState::kEnded || state == EngineState::kStopped;
        }
        case PlayMode::StopAfterTrack:
            return false;
    }
    return false;
}

void PlayerController::OnTick(int, int lengthMs, int positionMs, std::span<const float> spectrum) {
    // Twenty times a second, and mostly nothing shown changes: the controls are only
    // touched, and the time only formatted, when the whole seconds move.
    if (!positionDragging_)
        view_.SetPositionValue(positionMs / 1000);
    // A label nobody sees is not written (setting a label's text is most of a tick's
    // work); the first tick the window shows again writes it.
    const bool mainWindowVisible = view_.MainWindowVisible();
    if (mainWindowVisible)
        ShowTimeIfChanged(positionMs, lengthMs);
    else
        timeShown_ = false;
    tickCounter_ += tickPeriods_;
    if (mainWindowVisible)
        view_.DrawSpectrum(spectrum);
    if (tickCounter_ >= 3 && view_.LyricButtonChecked()) {
        // One buffer for the line, kept from tick to tick, so that no text is allocated.
        lyricLine_.clear();
        if (Hooks.lyricLineAt)
            Hooks.lyricLineAt(engine_.GetPosition(), lyricLine_);
        if (IsBlank(lyricLine_))
            lyricLine_ = kEmptyLyricLine;
        if (Hooks.showDesktopLyric)
            Hooks.showDesktopLyric(lyricLine_);
    }
    if (tickCounter_ > 2)
        tickCounter_ = 0;
}

void PlayerController::ShowTimeIfChanged(int positionMs, int lengthMs) {
    // The display shows whole seconds (negative times as 0): equal seconds, equal text.
    const int position = std::max(positionMs, 0) / 1000;
    const int length = std::max(lengthMs, 0) / 1000;
    if (timeShown_ && position == shownPosition_ && length == shownLength_)
        return;
    view_.ShowTime(PositionAndLength(positionMs, lengthMs));
    timeShown_ = true;
    shownPosition_ = position;
    shownLength_ = length;
}

bool PlayerController::IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

}  // namespace velmo
