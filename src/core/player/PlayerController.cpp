#include "core/player/PlayerController.h"

#include <algorithm>

#include "core/audio/NetPlaylist.h"
#include "core/base/Text.h"
#include "core/base/Trace.h"
#include "core/player/AddedFile.h"
#include "core/player/PlaybackFailure.h"
#include "core/player/TimeText.h"
#include "core/playlist/CueSheet.h"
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
    pendingPlayId_ = 0;
}

void PlayerController::PlayPause() {
    UserCommand();
    // After a failed open the button shows "play" and must not be dead: it tries the
    // current entry again (its file may have come back) and goes on from there.
    if (engine_.State() == EngineState::kOpenFailed && playlist_.Count() > 0) {
        if (playlist_.CurrentItem() < 0)
            playlist_.SetCurrentItem(0);
        PlayEntry(playlist_.CurrentItem());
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
            PlayEntry(playlist_.CurrentItem());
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
    PlayCurrentEntry();
}

void PlayerController::PlayCurrentEntry() {
    UserCommand();
    engine_.Stop();
    PlayEntry(playlist_.CurrentItem());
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
            // A file that may stand for several tracks plays once it is known which.
            if (MayHoldCueSheet(text) && Hooks.readTags)
                pendingPlayId_ = entry.Id();
            else
                PlayEntry(playlist_.CurrentItem());
        }
    }
    PlaylistChanged();
}

void PlayerController::EntryTagsChanged(TPlaylistItemId id, bool expanded) {
    const int index = playlist_.Entries().IndexOfId(id);
    if (pendingPlayId_ == id) {
        pendingPlayId_ = 0;
        if (index < 0)
            return;  // a sheet that gave nothing: told by whoever read it
        playlist_.SetCurrentItem(index);
        engine_.Stop();
        PlayEntry(index);
        return;
    }
    const TDDPlaylistItem* entry = CurrentEntry();
    const int state = engine_.State();
    if (!entry || entry->Id() != id)
        return;
    const bool sounding = state == EngineState::kPlaying || state == EngineState::kPaused;
    if (expanded && (sounding || state == EngineState::kConnecting)) {
        // The whole file plays, and it turned out to be an album: its first track plays.
        engine_.Stop();
        PlayEntry(index);
        return;
    }
    if (sounding)
        view_.ShowTitle(std::string(ShownCaption(*entry)));
}

void PlayerController::PlayEntry(int index) {
    TDDPlaylistItem* entry = playlist_.Entries().Items(index);
    if (!entry)
        return;
    // A sheet not yet turned into its tracks (the player closed while reading it).
    if (IsCueSheetPath(entry->FileName) && Hooks.readTags) {
        pendingPlayId_ = entry->Id();
        Hooks.readTags(entry->Id(), entry->FileName);
        return;
    }
    pendingPlayId_ = 0;
    engine_.Play(entry->FileName, RequestFor(index, true));
}

PlayRequest PlayerController::RequestFor(int index, bool forPlay) {
    PlayRequest request;
    const TDDPlaylistItems& entries = playlist_.Entries();
    const TDDPlaylistItem* entry = entries.Items(index);
    if (!entry)
        return request;
    if (entry->IsCueTrack()) {
        request.rangeStart = entry->CueStart;
        request.rangeEnd = entry->CueEnd;
    }
    request.gainMode = GainMode;
    request.preampDb = PreampDb;
    if (GainMode == ReplayGainMode::Album) {
        for (const int near : {index - 1, index + 1}) {
            const TDDPlaylistItem* other = entries.Items(near);
            if (!other || other->ISURL || IsHttpUrl(other->FileName))
                continue;
            // Tracks of one album rip are one album without asking their tags.
            if (other->FileName == entry->FileName && other->IsCueTrack() && entry->IsCueTrack())
                request.albumContext = true;
            else
                request.albumNeighbours.push_back(other->FileName);
        }
    }
    if (forPlay) {
        // Only the first play of the entry saved at exit begins where it stopped.
        if (resumeId_ != 0 && resumeId_ == entry->Id() && !entry->ISURL &&
            !IsHttpUrl(entry->FileName))
            request.startAtMs = resumeMs_;
        resumeId_ = 0;
    }
    return request;
}

bool PlayerController::UpcomingTrack(std::string& name, PlayRequest& request) {
    const int count = playlist_.Count();
    const int current = playlist_.CurrentItem();
    if (count == 0)
        return false;
    int index = 0;
    switch (Mode) {
        case PlayMode::Sequential:
            if (current >= count - 1)
                return false;
            index = current + 1;
            break;
        case PlayMode::LoopList:
            index = current + 1 > count - 1 ? 0 : current + 1;
            break;
        case PlayMode::RepeatOne:
            index = current < 0 ? 0 : current;
            break;
        case PlayMode::StopAfterTrack:
            return false;
    }
    const TDDPlaylistItem* entry = playlist_.Entries().Items(index);
    if (!entry || entry->ISURL || IsHttpUrl(entry->FileName) || IsCueSheetPath(entry->FileName))
        return false;
    name = entry->FileName;
    request = RequestFor(index, false);
    return true;
}

std::optional<PlayerController::ResumePoint> PlayerController::ResumePointNow() {
    const int state = engine_.State();
    const TDDPlaylistItem* entry = CurrentEntry();
    if (!entry || (state != EngineState::kPlaying && state != EngineState::kPaused))
        return std::nullopt;
    // A network stream starts from its beginning whatever happened before.
    if (entry->ISURL || IsHttpUrl(entry->FileName))
        return std::nullopt;
    return ResumePoint{playlist_.CurrentItem(), entry->FileName, engine_.GetPosition()};
}

void PlayerController::ApplyResumePoint(const ResumePoint& point) {
    const TDDPlaylistItem* entry = playlist_.Entries().Items(point.index);
    if (!entry || entry->FileName != point.path || entry->ISURL || IsHttpUrl(entry->FileName))
        return;
    playlist_.SetCurrentItem(point.index);
    resumeId_ = entry->Id();
    resumeMs_ = std::max(point.positionMs, 0);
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
    if (Hooks.upcomingChanged)
        Hooks.upcomingChanged();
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
        view_.ShowTitle(std::string(ShownCaption(*entry)));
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
        view_.ShowTitle(std::string(ShownCaption(*entry)));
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
