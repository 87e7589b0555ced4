/*
 * Wires the main window's lyric features to one lyric service, which is built from two sources:
 * the product server first, then LRCLIB. The constructor makes StartLookup the controller's lookup
 * hook and connects the lyric window's buttons. A lookup runs on a worker thread. LookupDone saves
 * any fetched lyric under the name of the track it started for, then either looks again for the
 * track now playing or shows the text and calls the controller's done. The search dialog exists at
 * most once, tracked by a QPointer. Its downloads go through Downloaded, which shows and saves the
 * lyric and returns a message for the user. serverReachable_ is an atomic shared with the server
 * source and refreshed before each lookup and search.
 */
#include "ui/windows/MainLyrics.h"

#include <cstdlib>

#include "core/audio/TAudioEngine.h"
#include "core/base/Text.h"
#include "core/config/Settings.h"
#include "core/config/TDKConfig.h"
#include "core/lyrics/LyricHandle.h"
#include "core/lyricservice/LrclibSource.h"
#include "core/lyricservice/LyricFiles.h"
#include "core/lyricservice/LyricThreads.h"
#include "core/lyricservice/ServerLyricSource.h"
#include "core/online/ServerAddress.h"
#include "core/player/PlayerController.h"
#include "ui/controls/TDDButton.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/lyrics/TDDLrcShow.h"
#include "ui/lyrics/TQorSlrc.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/windows/MainWindowPorts.h"
#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"

#include <QAction>
#include <QLineEdit>
#include <QScreen>

namespace velmo {

namespace {

// Each offset button press moves the lyric timing by half a second in either direction.
constexpr int kOffsetStepMs = 500;
constexpr char kReportPath[] = "/mpost/lrcpost.asp";

// The reachability flag is passed as a shared pointer, so later stores by SyncServerReachable
// reach the server source without rebuilding the service.
std::shared_ptr<LyricService> CreateService(const std::string& dataFolder,
                                            const std::string& serverHost,
                                            std::shared_ptr<const std::atomic<bool>> reachable) {
    TDKConfig config(dataFolder + kConfigFileName, kConfigRoot);
    const LrclibSettings lrclib = ReadLrclibSettings(config);
    std::vector<std::unique_ptr<LyricSource>> sources;
    // The product server first: its lyrics were made for this player's users.
    sources.push_back(std::make_unique<ServerLyricSource>(serverHost, std::move(reachable)));
    // The LRCLIB address is chosen by ResolveLrclibUrl from the environment variable (null when
    // unset) and the configured URL; the on/off switch comes from the settings.
    sources.push_back(std::make_unique<LrclibSource>(
        ResolveLrclibUrl(std::getenv(kLrclibEnvVariable), lrclib.url), lrclib.enabled));
    return std::make_shared<LyricService>(std::move(sources));
}

// Returns an empty string when the save worked, so callers only test empty(); just Failed and
// NoFolder produce text.
std::string SaveProblem(LyricSave saved, const std::string& name) {
    if (saved == LyricSave::Failed)
        return "歌词保存失败：无法写入歌词目录中的“" + name + "”";
    if (saved == LyricSave::NoFolder)
        return "歌词目录不存在，歌词没有保存";
    return {};
}

// Plain lyrics (some sources have only those) carry no times, so the display cannot
// scroll them; the user is told rather than left wondering where the text went.
bool HasTimedLines(const std::string& text) {
    TLyricHandle parsed;
    parsed.Parse(text);
    return parsed.Count() > 0;
}

}  // namespace

MainLyrics::MainLyrics(TQorMain& main)
    : main_(main),
      serverReachable_(std::make_shared<std::atomic<bool>>(main.Values().ServerReachable)),
      serverHost_(ServerHostSetting(main.Values().DataFolder)) {
    // Built in the body, after serverHost_ and serverReachable_ are initialised, since the service
    // needs both.
    service_ = CreateService(main.Values().DataFolder, serverHost_, serverReachable_);
    main_.Controller().Hooks.startLyricLookup = [this](const TDDPlaylistItem& entry,
                                                       std::function<void()> done) {
        // The hook returns StartLookup's result, so the controller learns whether a lookup thread
        // was started.
        return StartLookup(entry, std::move(done));
    };
    ConnectLyricWindow();
}

MainLyrics::~MainLyrics() {
    // QPointer reads null once WA_DeleteOnClose has destroyed the dialog, so only a dialog still
    // alive is deleted here.
    delete dialog_.data();
}

TQorSlrc* MainLyrics::SearchDialog() const {
    return dialog_.data();
}

void MainLyrics::SyncServerReachable() {
    serverReachable_->store(main_.Values().ServerReachable);
}

void MainLyrics::ConnectLyricWindow() {
    TQorLrc& lrc = *main_.Lrc();
    // Both the main window's button and its menu item are unchecked, so they match the hidden
    // window.
    lrc.btn_close->OnClick = [this](QWidget*) {
        main_.btn_lrc->SetChecked(false);
        main_.pmv_lrc->setChecked(false);
        main_.Lrc()->hide();
    };
    // Switching to desktop lyrics leaves both toggles checked, since lyrics are still shown, only
    // in another window.
    lrc.btn_lrc->OnClick = [this](QWidget*) {
        main_.values_.LyricMode = AppValues::LyricModes::DesktopLyrics;
        main_.DeskTopLrc()->show();
        main_.Lrc()->hide();
        main_.btn_lrc->SetChecked(true);
        main_.pmv_lrc->setChecked(true);
    };
    TDDLrcShow* show = lrc.lrcshw_min;
    // Captures the display, not this; for example, two clicks starting from offset 0 give -1000
    // ms.
    lrc.btn_b5->OnClick = [show](QWidget*) {
        show->SetLrcOffset(show->LrcOffset() - kOffsetStepMs);
        show->update();
    };
    lrc.btn_f5->OnClick = [show](QWidget*) {
        show->SetLrcOffset(show->LrcOffset() + kOffsetStepMs);
        show->update();
    };
    lrc.btn_Slrc->OnClick = [this](QWidget*) { OpenSearch(); };
}

TDDPlaylistItem* MainLyrics::CurrentEntry() {
    TDDPlaylist& list = *main_.plst_list;
    return list.Items().Items(list.CurrentItem());
}

bool MainLyrics::StartLookup(const TDDPlaylistItem& entry, std::function<void()> done) {
    // Refreshes the shared flag from the same value the request copies below, so the request and
    // the sources agree.
    SyncServerReachable();
    const AppValues& values = main_.Values();
    LookupRequest request;
    request.fileName = entry.FileName;
    request.title = entry.Title;
    request.artist = entry.Artist;
    request.album = entry.Alum;
    // Read at every track, so a lyric folder changed in the menu counts from the next one.
    request.lyricFolder = values.LyricFolder;
    request.lengthMs = main_.Engine().GetLength();
    request.serverReachable = values.ServerReachable;
    request.reportUrl = ServerUrl(serverHost_, kReportPath);
    // Only the id is captured, not the entry, so LookupDone finds the entry again and copes if it
    // has been deleted.
    const TPlaylistItemId id = entry.Id();
    auto finished = [this, id, done](const LookupResult& result) { LookupDone(id, result, done); };
    // True only when Start returns a nonzero handle.
    return TLrcTextThread::Start(*main_.context_.workers, service_, std::move(request), finished) !=
           0;
}

void MainLyrics::ShowLyric(const std::string& text) {
    TDDLrcShow* show = main_.Lrc()->lrcshw_min;
    show->SetLrc(text);
    show->SetLengthTime(main_.Engine().GetLength());
    show->update();
    // The media controls show the lyric's text.
    Q_EMIT main_.PlayerChanged();
}

void MainLyrics::LookupDone(TPlaylistItemId entryId, const LookupResult& result,
                            std::function<void()> done) {
    TDDPlaylistItems& items = main_.plst_list->Items();
    // Null when the entry was removed during the lookup; then nothing is saved.
    const TDDPlaylistItem* started = items.Items(items.IndexOfId(entryId));
    TDDPlaylistItem* current = CurrentEntry();
    // A lyric fetched for a track is saved under that track's name even when another one
    // plays by now; only "nothing found" for sure may be kept as an empty file.
    if (result.fetched && started && (!Trim(result.text).empty() || result.nothingFound)) {
        const std::string name = LyricFileName(started->Title, started->Artist, kLyricNameCut);
        const std::string problem =
            SaveProblem(SaveLyricFile(main_.Values().LyricFolder, name, result.text), name);
        if (!problem.empty())
            main_.Ports().ShowNotice(problem);
    }
    // With no current entry this test fails, and the result is shown anyway.
    if (current && current->Id() != entryId) {
        // The lookup outlived its track: this lyric is not the playing one's. Look again
        // for the track playing now, handing on the controller's "done".
        if (!StartLookup(*current, done) && done)
            done();
        return;
    }
    ShowLyric(result.text);
    if (done)
        done();
}

void MainLyrics::OpenSearch() {
    // A second request brings the open dialog forward instead of creating another one.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    auto* dialog =
        new TQorSlrc(*main_.context_.workers, *main_.context_.mainThread, service_, &main_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    if (const TDDPlaylistItem* entry = CurrentEntry()) {
        dialog->edt_Title->setText(QString::fromStdString(entry->Title));
        dialog->edt_Singer->setText(QString::fromStdString(entry->Artist));
    }
    // Each search first picks up the latest server reachability.
    dialog->BeforeSearch = [this] { SyncServerReachable(); };
    dialog->OnDownloaded = [this](const SourceLyric& lyric) { return Downloaded(lyric); };
    dialog_ = dialog;
    dialog->show();
    // Centred on the desktop rather than over the main window.
    if (const QScreen* screen = main_.screen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
}

std::string MainLyrics::Downloaded(const SourceLyric& lyric) {
    if (lyric.failed())
        return "歌词下载失败：无法连接歌词服务，请稍后重试";
    const std::string text = LyricLineList(lyric.text);
    const TDDPlaylistItem* entry = CurrentEntry();
    // Tested after LyricLineList converts the text, so whitespace-only output counts as no lyric.
    if (Trim(text).empty())
        return "这条结果没有歌词，请选择其他结果";
    // Shown before saving, so the lyric stays on screen even when there is no entry or the save
    // fails.
    ShowLyric(text);
    if (!entry)
        return "歌词已显示；没有正在播放的歌曲，歌词没有保存";
    const std::string name = LyricFileName(entry->Title, entry->Artist);
    const LyricSave saved = SaveLyricFile(main_.Values().LyricFolder, name, text);
    const std::string problem = SaveProblem(saved, name);
    if (!problem.empty())
        return problem;
    // Untimed text is still saved; the returned message only warns that it cannot scroll.
    if (!HasTimedLines(text))
        return "歌词已保存，但它没有时间标签，不能随歌曲滚动";
    return "歌词已下载并保存为“" + name + "”";
}

}  // namespace velmo
