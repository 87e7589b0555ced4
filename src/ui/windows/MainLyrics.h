#pragma once
// The main window's lyric parts: the lyric service it owns, the automatic lookup started
// by the controller for every track, the lyric window's buttons and the lyric search
// dialog with its download-finished steps.

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/playlist/PlaylistItem.h"

namespace velmo {

class LyricService;
class TQorMain;
class TQorSlrc;
struct LookupResult;
struct SourceLyric;

class MainLyrics {
  public:
    // Creates the service from the settings (LRCLIB address and switch, the server host)
    // and connects the controller's lookup hook and the lyric window's buttons.
    explicit MainLyrics(TQorMain& main);
    ~MainLyrics();
    MainLyrics(const MainLyrics&) = delete;
    MainLyrics& operator=(const MainLyrics&) = delete;

    const std::shared_ptr<LyricService>& Service() const { return service_; }
    // The open search dialog, if any.
    TQorSlrc* SearchDialog() const;
    void OpenSearch();
    // The lyric sources' copy of ServerReachable, taken again after the server check.
    void SyncServerReachable();

  private:
    void ConnectLyricWindow();
    bool StartLookup(const TDDPlaylistItem& entry, std::function<void()> done);
    void LookupDone(TPlaylistItemId entryId, const LookupResult& result,
                    std::function<void()> done);
    std::string Downloaded(const SourceLyric& lyric);
    void ShowLyric(const std::string& text);
    // The playlist's current entry (the playing one), or null.
    TDDPlaylistItem* CurrentEntry();

    TQorMain& main_;
    std::shared_ptr<std::atomic<bool>> serverReachable_;
    std::shared_ptr<LyricService> service_;
    std::string serverHost_;
    QPointer<TQorSlrc> dialog_;
};

}  // namespace velmo
