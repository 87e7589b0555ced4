#pragma once
// The main window's online parts: song links entering the playlist (from the share
// window, the command line and random music), random music, the play report of network
// songs, caching a played network song into the music folder, and the check of the
// product web server at start with what follows from it (the online features, the share
// window's start page, an offered update).

#include <cstdint>
#include <memory>
#include <string>

#include "core/base/Workers.h"
#include "core/online/OnlineSong.h"
#include "core/online/UpdateCheck.h"

namespace velmo {

class MusicSearch;
class StreamCache;
class TDDPlaylistItem;
class TQorMain;
struct CachedSong;
struct HttpReply;
struct SongLink;

class MainOnline {
  public:
    static constexpr const char* kRandomMusicPath = "/mpost/rndmusic.asp";
    static constexpr const char* kStartPagePath = "/index_sh.asp";

    // Connects the controller's report and cache hooks, the engine's download blocks, the
    // share window's hooks and the random-music controls.
    explicit MainOnline(TQorMain& main);
    ~MainOnline();
    MainOnline(const MainOnline&) = delete;
    MainOnline& operator=(const MainOnline&) = delete;

    // Adds the song of a link as a network entry ("PL": and plays it); answers the
    // link's id. The caller removes a trailing "/" and decides about saving.
    std::string HandleLink(const std::string& link);
    // A song the share window's search found: appended, and played when `play`.
    void AddSong(const OnlineSong& song, bool play);
    // Fetches a random list on a worker; only a reply with songs replaces the playlist.
    void RandomMusic();
    bool RandomMusicRunning() const { return randomRequest_ != 0; }

    // The check of the product web server, started once at start-up.
    void StartUpdateCheck();
    // What the check found (all false until it completed).
    const UpdateCheckResult& LastCheck() const { return lastCheck_; }
    bool UpdateCheckFinished() const { return checkFinished_; }

  private:
    void ConnectHooks();
    void ConnectShareWindow();
    TDDPlaylistItem& AppendNetworkEntry(const OnlineSong& song);
    void PlayLastEntry();
    void RandomMusicArrived(const HttpReply& reply);
    void SendPlayReport(const TDDPlaylistItem& entry);
    void SetCacheNames(const TDDPlaylistItem& entry);
    void CacheCompleted(const CachedSong& song);
    void ApplyCachedSong(const CachedSong& song);
    void UpdateCheckDone(const UpdateCheckResult& result);
    void ShowStartPage(int triesLeft);
    void Tell(const std::string& text);

    TQorMain& main_;
    std::string serverHost_;
    // The catalogue search the share window asks; one for the whole run.
    std::shared_ptr<MusicSearch> musicSearch_;
    // Shared with the engine's download threads, which may outlive a posted completion.
    std::shared_ptr<StreamCache> cache_;
    // A song cached before its stream started playing waits until it has: the entry
    // must still be a network one when the play report is decided.
    std::unique_ptr<CachedSong> pendingCache_;
    WorkerRegistry::Id randomRequest_ = 0;
    UpdateCheckResult lastCheck_;
    bool checkFinished_ = false;
    // Lets completions posted from download threads notice that this object is gone.
    const std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace velmo
