// The main window's playback: the engine made at start-up and connected to the player
// controller, which drives the window's controls.

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "core/audio/AudioLayer.h"
#include "core/audio/AudioTagReader.h"
#include "core/audio/EqualizerPresets.h"
#include "core/audio/TAudioEngine.h"
#include "core/player/AddedFile.h"
#include "core/player/AudioEnginePort.h"
#include "core/player/PlayerController.h"
#include "core/player/TagFiller.h"
#include "core/playlist/CueSheet.h"
#include "core/playlist/LocalFileEntry.h"
#include "core/plugin/PluginTrack.h"
#include "core/plugin/TUSGeneralPurpose.h"
#include "ui/base/QtTimers.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/controls/TDDSliderBlendEx.h"
#include "ui/lyrics/TDDLrcShow.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/visual/TDDVIS.h"
#include "ui/windows/MainLyrics.h"
#include "ui/windows/MainOnline.h"
#include "ui/windows/MainWindowPorts.h"
#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TickPacer.h"

namespace velmo {

void TQorMain::CreateAudioEngine() {
    timers_ = std::make_unique<QtTimers>();
    layer_ = std::make_unique<AudioLayer>();
    engine_ =
        std::make_unique<TAudioEngine>(*layer_, *context_.mainThread, *context_.workers, *timers_);
    enginePort_ = std::make_unique<AudioEnginePort>(*engine_);
    ports_ = std::make_unique<MainWindowPorts>(*this);
    controller_ = std::make_unique<PlayerController>(*enginePort_, *ports_, *ports_, *timers_);
    controller_->Mode = values_.Mode;
    controller_->PlaylistFile = values_.PlaylistFile;
    // The playlist is saved on a worker, a burst of changes at a time.
    controller_->SaveInBackground(*context_.workers, *context_.mainThread);
    // Many added files at once: the quick tag reading on a worker (the exact length comes
    // when a track first plays); a cue sheet, or a file keeping one, becomes its tracks.
    auto quickTags = std::make_shared<AudioTagReader>(*layer_);
    AudioLayer* layer = layer_.get();
    tagFiller_ = std::make_unique<TagFiller>(
        *context_.workers, *context_.mainThread, [quickTags, layer](const std::string& path) {
            const AddedFileTagReader read = [&](const std::string& file, FileExtras* extras) {
                return extras ? quickTags->ReadTagsQuick(file, *extras)
                              : quickTags->ReadTagsQuick(file);
            };
            // The audio formats a sheet's file may have been encoded to since.
            const std::string filter =
                IsCueSheetPath(path) ? TAudioEngine::kFilterBase + layer->ExtraFormatPatterns()
                                     : std::string();
            return ReadAddedFile(path, read, filter);
        });
    ConnectPlayer();
    ApplyPlaybackSettings();
    // Step 10: the dialog filters by the engine's formats; the volume is the slider's.
    engine_->SetVolume(sldr_volume->Position());
    // Without a sound server the player plays silently; say so once, when that is known
    // (the server is looked for off the main thread, and may take seconds to answer).
    engine_->OnOutputNotice = [this](const std::string& notice) { ports_->ShowNotice(notice); };
}

void TQorMain::ConnectPlayer() {
    PlayerController& c = *controller_;
    engine_->OnStateChange = [this, &c](int state) {
        c.OnStateChange(state);
        // Playing on the silent device because no sound server answered: the status line
        // keeps saying so rather than "播放中", or a track started with the player (or
        // any later one) would hide why nothing is heard.
        if (state == TAudioEngine::kPlaying && !engine_->OutputNotice().empty())
            ports_->ShowNotice(engine_->OutputNotice());
        if (tickPacer_)
            tickPacer_->Soon();
        Q_EMIT PlayerChanged();
    };
    engine_->OnEnd = [this, &c](int code) {
        c.OnEnd(code);
        Q_EMIT PlayerChanged();
    };
    engine_->OnTick = [&c](int state, int lengthMs, int positionMs,
                           std::span<const float, TAudioEngine::kSpectrumBlock> spectrum,
                           std::span<const std::int32_t, TAudioEngine::kSampleBlock>) {
        c.OnTick(state, lengthMs, positionMs, spectrum);
    };
    // The spectrum is drawn only while the main window shows; nothing reads the samples.
    engine_->SpectrumWanted = [this] { return ports_->MainWindowVisible(); };
    engine_->SamplesWanted = false;
    tickPacer_ = std::make_unique<TickPacer>(
        *this, *lrc_, *deskTopLrc_,
        TickPacer::Targets{[&c](int periods) { c.SetTickPeriods(periods); },
                           [this](int periods) { engine_->SetTickPeriods(periods); }});
    engine_->OnError = [this, &c](int code, int detail) {
        c.OnError(code, detail);
        Q_EMIT PlayerChanged();
    };

    c.Hooks.applyEqualizer = [this] { ApplyEqualizer(values_.EqualizerId); };
    TDDLrcShow* lyric = lrc_->lrcshw_min;
    c.Hooks.clearLyric = [lyric] {
        lyric->SetLrc("");
        lyric->SetLengthTime(0);
        lyric->update();
    };
    c.Hooks.setLyricLength = [lyric](int lengthMs) { lyric->SetLengthTime(lengthMs); };
    c.Hooks.lyricLineAt = [this, lyric](int positionMs, std::string& line) {
        lyric->SetPosTime(positionMs);
        line = lyric->LrcCurrText();
        if (tickPacer_)
            tickPacer_->LineShown(lyric->MsUntilNextLine());
    };
    lyric->OnLinesChanged = [this] {
        if (tickPacer_)
            tickPacer_->Soon();
    };
    // A hidden strip draws nothing: shown again it starts with its slogan, and the next
    // lyric tick brings the line.
    c.Hooks.showDesktopLyric = [this](const std::string& line) {
        if (deskTopLrc_->isVisible())
            deskTopLrc_->ShowText(line);
    };
    // The host is made after the engine; the controller reports nothing before then.
    c.Hooks.notifyPlugins = [this](int code, const TDDPlaylistItem* entry, int lengthMs) {
        if (plugins_)
            BroadcastTrack(*plugins_, code, entry, lengthMs);
    };
    c.Hooks.handleLink = [this](const std::string& link) { HandleLink(link); };
    // A file added to play at once gets its tags with the other reads, on the worker.
    auto applyTags = [this](const std::vector<TagFiller::Result>& chunk) {
        TDDPlaylistItems& items = plst_list->Items();
        for (const auto& [job, file] : chunk) {
            // A track that has played already knows its exact length.
            const TAppliedFile applied = ApplyAddedFile(items, job.id, job.path, file, true);
            if (!file.notice.empty())
                ports_->ShowNotice(file.notice);
            controller_->EntryTagsChanged(job.id, applied.expanded);
        }
        SavePlaylist();
        Q_EMIT PlayerChanged();
    };
    c.Hooks.readTags = [this, applyTags](TPlaylistItemId id, const std::string& path) {
        tagFiller_->Start({{id, path}}, applyTags, nullptr);
    };
    // A few seconds before a track ends the engine opens what follows, to go on into it
    // without a gap.
    engine_->UpcomingTrack = [&c](std::string& name, PlayRequest& request) {
        return c.UpcomingTrack(name, request);
    };
    c.Hooks.upcomingChanged = [this] { engine_->UpcomingChanged(); };

    btn_play->OnClick = [&c](QWidget*) { c.PlayPause(); };
    btn_next->OnClick = [&c](QWidget*) { c.Next(); };
    btn_previous->OnClick = [&c](QWidget*) { c.Previous(); };
    btn_sound->OnClick = [&c](QWidget*) { c.ToggleMute(); };
    sldr_volume->OnMouseUp = [&c](QWidget*, const MouseInfo&) { c.VolumeReleased(); };
    sldr_music->OnMouseDown = [&c](QWidget*, const MouseInfo&) { c.PositionPressed(); };
    sldr_music->OnMouseUp = [this, &c](QWidget*, const MouseInfo&) {
        c.PositionReleased();
        Q_EMIT PositionJumped();
    };
    sldr_volume->OnChange = [this](QWidget*) { Q_EMIT PlayerChanged(); };
    plst_list->OnItemDblClick = [&c](QWidget*) { c.ItemDoubleClicked(); };
    plst_list->OnItemEnterKey = [&c](QWidget*) { c.ItemDoubleClicked(); };
    lyrics_ = std::make_unique<MainLyrics>(*this);
    online_ = std::make_unique<MainOnline>(*this);
}

void TQorMain::ApplyPlaybackSettings() {
    const ReplayGainMode mode = ReplayGainModeFromSetting(playback_.replayGainMode);
    controller_->GainMode = mode;
    controller_->PreampDb = playback_.preampDb;
    engine_->SetReplayGain(mode, playback_.preampDb);
    for (QAction* item : pmrg->actions()) {
        const QVariant data = item->data();
        if (item->property("preamp").toBool())
            item->setChecked(data.toInt() == playback_.preampDb);
        else if (data.isValid())
            item->setChecked(data.toInt() == playback_.replayGainMode);
    }
    pmresume->setChecked(playback_.resume);
}

void TQorMain::NotePlaybackAtClose() {
    const std::optional<PlayerController::ResumePoint> point = controller_->ResumePointNow();
    playback_.resumeIndex = point ? point->index : -1;
    playback_.resumePath = point ? point->path : std::string();
    playback_.resumeMs = point ? point->positionMs : 0;
}

void TQorMain::pmrg_modeClick(QAction* item) {
    item->setChecked(true);
    playback_.replayGainMode = item->data().toInt();
    ApplyPlaybackSettings();
}

void TQorMain::pmrg_preampClick(QAction* item) {
    item->setChecked(true);
    playback_.preampDb = item->data().toInt();
    ApplyPlaybackSettings();
}

void TQorMain::pmresumeClick() {
    playback_.resume = pmresume->isChecked();
}

void TQorMain::ApplyEqualizer(int id) {
    values_.EqualizerId = id;
    // Several presets may share an id: each is applied in turn and the last one wins.
    for (const EqGains& gains : ReadEqualizerGains(values_.ProgramFolder + "effect.dat", id)) {
        TAudioEngine::Gains g{};
        std::copy(gains.begin(), gains.end(), g.begin());
        engine_->SetEqualizer(g);
    }
}

}  // namespace velmo
