#include "ui/windows/MainOnline.h"

#include <QAction>
#include <QTimer>

#include "Version.h"
#include "core/audio/TAudioEngine.h"
#include "core/base/Trace.h"
#include "core/config/Settings.h"
#include "core/config/TDKConfig.h"
#include "core/config/UpdateKey.h"
#include "core/net/RequestThreads.h"
#include "core/online/MusicSearch.h"
#include "core/online/PlayReport.h"
#include "core/online/RandomMusicReply.h"
#include "core/online/ServerAddress.h"
#include "core/online/SongLink.h"
#include "core/online/StreamCache.h"
#include "core/online/TCheckUPDate.h"
#include "core/online/VersionNumber.h"
#include "core/player/PlayerController.h"
#include "ui/controls/TDDButton.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/controls/TDDLinkLabel.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/update/UpdateFlow.h"
#include "ui/windows/MainLyrics.h"
#include "ui/windows/MainWindowPorts.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TQorShare.h"

namespace velmo {

namespace {

constexpr int kPaintWaitStepMs = 50;
constexpr int kPaintWaitSteps = 60;
constexpr const char* kRandomFetching = "正在获取随便听听的歌曲…";
constexpr const char* kRandomNoServer = "随便听听：连不上音乐服务器，播放列表没有改变";
constexpr const char* kRandomEmpty = "随便听听：服务器这次没有给出歌曲，播放列表没有改变";
constexpr const char* kNoAddress = "没有取到这首歌的播放地址，没有加入播放列表";
constexpr const char* kNotNetworkAddress =
    "音乐服务器给出的播放地址不是网络地址（只接受 http 和 https），没有加入播放列表";

std::string RandomServerError(long status) {
    return "随便听听：音乐服务器出错（HTTP " + std::to_string(status) + "），播放列表没有改变";
}

OnlineSong SongOf(const SongLink& link) {
    return {link.address, link.title, link.artist, {}};
}

}  // namespace

MainOnline::MainOnline(TQorMain& main)
    : main_(main), serverHost_(ServerHostSetting(main.Values().DataFolder)) {
    TAudioEngine* engine = &main_.Engine();
    cache_ = std::make_shared<StreamCache>(
        [engine](std::uint64_t generation) { return engine->StreamGeneration() == generation; });
    ConnectHooks();
}

MainOnline::~MainOnline() {
    // The engine and its download threads are gone by now; what is open is closed.
    cache_->Close();
}

void MainOnline::ConnectHooks() {
    PlayerHooks& hooks = main_.Controller().Hooks;
    hooks.sendPlayReport = [this](const TDDPlaylistItem& entry) { SendPlayReport(entry); };
    hooks.setCacheNames = [this](const TDDPlaylistItem& entry) { SetCacheNames(entry); };
    TAudioEngine* engine = &main_.Engine();

    // Once the engine has left the connecting state (and the controller has handled the
    // new state, the play report included), a song cached meanwhile is applied.
    engine->OnStateChange = [this, forward = engine->OnStateChange](int state) {
        if (forward)
            forward(state);
        if (pendingCache_ && state != TAudioEngine::kConnecting) {
            const std::unique_ptr<CachedSong> song = std::move(pendingCache_);
            ApplyCachedSong(*song);
        }
    };

    // The download thread writes the cache; only the entry's update waits for the main
    // thread, and it is posted, never waited for (freeing a stream waits for this thread).
    MainThread* mainThread = main_.context_.mainThread;
    std::weak_ptr<int> alive = alive_;
    engine->OnDownload = [this, engine, mainThread, alive, cache = cache_](
                             const void* buffer, std::uint32_t length, std::uint64_t generation) {
        const std::optional<CachedSong> song = cache->OnBlock(
            {generation, buffer, length, engine->NetDownloadComplete, engine->NetFileSize});
        if (generation == engine->StreamGeneration())
            engine->NetBytesReceived = cache->BytesReceived();
        if (song)
            mainThread->post([this, alive, song = *song] {
                if (alive.lock())
                    CacheCompleted(song);
            });
    };

    ConnectShareWindow();

    main_.lbl_rnd->OnClick = [this](QWidget*) { RandomMusic(); };
    main_.btn_rndlist->OnClick = [this](QWidget*) { RandomMusic(); };
}

void MainOnline::ConnectShareWindow() {
    TQorShare& share = *main_.Share();
    share.HandleLink = [this](const std::string& link) { return HandleLink(link); };
    share.SavePlaylist = [this] { main_.Controller().PlaylistChanged(); };
    share.AddSong = [this](const OnlineSong& song, bool play) { AddSong(song, play); };
    share.ShowStatus = [this](const std::string& text) { Tell(text); };
    // Closing the window by its own button leaves the main window's button and menu
    // item unchecked, as hiding it from there does.
    share.OnClosed = [this] {
        main_.btn_share->SetChecked(false);
        main_.pmv_share->setChecked(false);
    };
    musicSearch_ = std::make_shared<MusicSearch>(serverHost_);
    share.SetOnlineServices(*main_.context_.workers, *main_.context_.mainThread, musicSearch_,
                            serverHost_);
}

void MainOnline::Tell(const std::string& text) {
    main_.Ports().ShowNotice(text);
}

// ---- Songs entering the playlist ---------------------------------------------------------

TDDPlaylistItem& MainOnline::AppendNetworkEntry(const OnlineSong& song) {
    TDDPlaylistItems& items = main_.plst_list->Items();
    TDDPlaylistItem& entry = items.Add();
    entry.ISURL = true;
    entry.FileName = song.address;
    entry.Title = song.title;
    entry.Artist = song.artist;
    entry.Alum = song.album;
    entry.Caption = MakeCaption(song.title, song.artist);
    entry.LongTime = 0;
    items.Changed();
    return entry;
}

void MainOnline::PlayLastEntry() {
    TDDPlaylistItems& items = main_.plst_list->Items();
    main_.plst_list->SetCurrentItem(items.Count() - 1);
    main_.Engine().Stop();
    if (const TDDPlaylistItem* entry = items.Items(items.Count() - 1))
        main_.Engine().Play(entry->FileName);
}

std::string MainOnline::HandleLink(const std::string& link) {
    const SongLink song = ParseSongLink(link);
    TDDPlaylistItems& items = main_.plst_list->Items();
    {
        TPlaylistUpdate update(items);
        AppendNetworkEntry(SongOf(song));
        if (song.type == SongLinkType::Play)
            PlayLastEntry();
    }
    main_.Ports().ShowPlaylistOrPanel(items.Count() > 0);
    return song.id;
}

void MainOnline::AddSong(const OnlineSong& song, bool play) {
    // An entry without an address could never play; the user hears why nothing came. The
    // server chose the address: it may name a network song, never a local file.
    if (song.address.empty()) {
        Tell(kNoAddress);
        return;
    }
    if (!IsNetworkSongAddress(song.address)) {
        Trace("search", "not a network address: " + song.address);
        Tell(kNotNetworkAddress);
        return;
    }
    TDDPlaylistItems& items = main_.plst_list->Items();
    {
        TPlaylistUpdate update(items);
        AppendNetworkEntry(song);
    }
    if (play)
        PlayLastEntry();
    main_.Ports().ShowPlaylistOrPanel(items.Count() > 0);
}

// ---- Random music ------------------------------------------------------------------------

void MainOnline::RandomMusic() {
    // One list at a time: further clicks while it is on its way change nothing.
    if (randomRequest_)
        return;
    Tell(kRandomFetching);
    randomRequest_ =
        TGetThr::Start(*main_.context_.workers, ServerUrl(serverHost_, kRandomMusicPath),
                       [this](const HttpReply& reply) { RandomMusicArrived(reply); });
}

void MainOnline::RandomMusicArrived(const HttpReply& reply) {
    randomRequest_ = 0;
    if (!reply.complete) {
        Trace("random music", reply.error);
        Tell(kRandomNoServer);
        return;
    }
    if (reply.status != 200) {
        Tell(RandomServerError(reply.status));
        return;
    }
    // The user's playlist goes only for a list that has songs in it. The server chose the
    // addresses: songs on the network only, never a local file.
    std::vector<SongLink> songs;
    for (const std::string& link : RandomMusicLinks(reply.text())) {
        SongLink song = ParseSongLink(link);
        if (IsNetworkSongAddress(song.address))
            songs.push_back(std::move(song));
        else
            Trace("random music", "not a network address: " + song.address);
    }
    if (songs.empty()) {
        Tell(kRandomEmpty);
        return;
    }
    main_.Engine().Stop();
    if (main_.Controller().Hooks.clearLyric)
        main_.Controller().Hooks.clearLyric();
    TDDPlaylist& list = *main_.plst_list;
    {
        TPlaylistUpdate update(list.Items());
        list.SelectAll();
        list.DeleteSelected(true);
        for (const SongLink& song : songs)
            AppendNetworkEntry(SongOf(song));
    }
    main_.Ports().ShowPlaylistOrPanel(true);
    list.SetCurrentItem(0);
    main_.Controller().PlayPause();
}

// ---- Reports and the cache ---------------------------------------------------------------

void MainOnline::SendPlayReport(const TDDPlaylistItem& entry) {
    // Without the server at start everything online stays off.
    if (!main_.Values().ServerReachable)
        return;
    TPostThr::Start(*main_.context_.workers, ServerUrl(serverHost_, kPlayReportPath),
                    PlayReportBody(entry.Title, entry.Artist, entry.Alum, main_.Engine().Bitrate(),
                                   entry.FileName));
}

void MainOnline::SetCacheNames(const TDDPlaylistItem& entry) {
    const std::string& folder = main_.Values().MusicFolder;
    // No music folder: nothing is cached (generation 0 matches no stream).
    if (folder.empty()) {
        cache_->Expect(0, 0, {}, {});
        return;
    }
    cache_->Expect(main_.Engine().StreamGeneration(), entry.Id(), folder, entry.Caption);
}

void MainOnline::CacheCompleted(const CachedSong& song) {
    // A short song may arrive whole while its stream is still being opened.
    if (main_.Engine().State() == TAudioEngine::kConnecting) {
        pendingCache_ = std::make_unique<CachedSong>(song);
        return;
    }
    ApplyCachedSong(song);
}

void MainOnline::ApplyCachedSong(const CachedSong& song) {
    // A stream replaced or abandoned since gives its entry nothing.
    if (main_.Engine().StreamGeneration() != song.generation)
        return;
    TDDPlaylistItems& items = main_.plst_list->Items();
    TDDPlaylistItem* entry = items.Items(items.IndexOfId(song.entryId));
    if (!entry)
        return;  // deleted meanwhile
    {
        TPlaylistUpdate update(items);
        entry->FileName = song.fileName;
        entry->ISURL = false;
        items.Changed();
    }
    Trace("stream cache", "cached as " + song.fileName);
    main_.Controller().PlaylistChanged();
}

// ---- The check at start ------------------------------------------------------------------

void MainOnline::StartUpdateCheck() {
    TCheckUPDate::Start(*main_.context_.workers, ServerUrl(serverHost_, kUpdateDescriptionPath),
                        ParseVersionParts(VELMO_VERSION),
                        [this](const UpdateCheckResult& result) { UpdateCheckDone(result); });
}

void MainOnline::UpdateCheckDone(const UpdateCheckResult& result) {
    lastCheck_ = result;
    checkFinished_ = true;
    main_.values_.ServerReachable = result.reachable;
    main_.Lyrics().SyncServerReachable();
    Trace("update check", std::string(result.reachable ? "server reachable" : "no server") +
                              (result.updateAvailable ? ", update " + result.fileUrl : ""));
    if (result.reachable)
        ShowStartPage(kPaintWaitSteps);
    // A newer version offered without a manifest that vouches for it: possibly someone
    // offering an old release as new. The user hears it; nothing is downloaded.
    if (!result.refusal.empty()) {
        Trace("update check", "refused: " + result.refusal);
        Tell(result.refusal);
    }
    if (!result.updateAvailable)
        return;
    TDKConfig config(main_.Values().DataFolder + kConfigFileName, kConfigRoot);
    if (RunUpdate(&main_, result, main_.Values().DataFolder, ReadUpdateKey(config)))
        main_.close();
}

void MainOnline::ShowStartPage(int triesLeft) {
    // The web engine takes a while to start: the player's own window is painted first. A
    // window that never paints (started hidden) does not hold the page back for long.
    if (!main_.painted_ && triesLeft > 0) {
        QTimer::singleShot(kPaintWaitStepMs, &main_,
                           [this, triesLeft] { ShowStartPage(triesLeft - 1); });
        return;
    }
    const std::string url = ServerUrl(serverHost_, kStartPagePath);
    if (main_.context_.showStartPage) {
        main_.context_.showStartPage(url);
        return;
    }
    main_.Share()->OpenStartPage(url);
    // Shown as its button would; a share window the user already opened stays open.
    if (!main_.Share()->isVisible())
        main_.btn_shareClick();
}

}  // namespace velmo
