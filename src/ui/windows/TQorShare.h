#pragma once
// The share window: the online catalogue's pages in the browser Minweb, whose player
// links add, play or search songs, and the music search with its result list dvt1 under
// a splitter. A skinned, borderless window of its own; the skin places the buttons, the
// search box and the panel that holds the browser and the list.

#include <functional>
#include <memory>
#include <string>

#include "core/online/OnlineSong.h"
#include "ui/share/PageView.h"
#include "ui/windows/SkinnedWindow.h"

class QLineEdit;
class QModelIndex;
class QSplitter;

namespace velmo {

class MainThread;
class MusicSearch;
class ShareBrowser;
class ShareLinkGate;
class ShareResultList;
class ShareResultModel;
class ShareSearchFlow;
class TDDButton;
class TPanel;
class WorkerRegistry;

class TQorShare : public TSkinnedWindow {
    Q_OBJECT
  public:
    static constexpr int kDesignWidth = 848;
    static constexpr int kDesignHeight = 582;
    static constexpr const char* kSearchPlaceholder = "输入歌曲名 歌手";
    // dvt1's height when the first search shows it.
    static constexpr int kListHeight = 160;
    static constexpr int kSplitterWidth = 8;

    TQorShare();
    ~TQorShare() override;

    // Set by the main window. HandleLink puts a song link into the playlist (and plays it
    // for "PL") and returns the link's id; SavePlaylist saves the playlist; AddSong appends
    // a song found by the search, and with `play` makes it current and plays it.
    std::function<std::string(const std::string& link)> HandleLink;
    std::function<void()> SavePlaylist;
    std::function<void(const OnlineSong& song, bool play)> AddSong;
    // The window was closed (hidden): the main window clears its share button and menu
    // check.
    std::function<void()> OnClosed;
    // Tells the user something (the main window's status line). Unset, the window shows
    // it as a tip over its list.
    std::function<void(const std::string& text)> ShowStatus;

    // What the search and the hit reports need; the main window sets it once at start.
    // Until then a search only says that the catalogue cannot be reached.
    void SetOnlineServices(WorkerRegistry& workers, MainThread& main,
                           std::shared_ptr<MusicSearch> search, std::string serverHost);

    // Opens `url` (the start page) in the page view, creating the view first if needed.
    void OpenStartPage(const std::string& url);

    // What the page view does with an address before opening it; true: cancelled (a
    // player link: handled here when the server's own page asked for it, at a person's
    // pace; refused otherwise).
    bool MinWebBeforeNavigate2(const PageNavigation& navigation);

    void btn_SearchClick();
    void btn_PreviousClick();
    void btn_NextClick();
    void dvt1ColumnClick(const QModelIndex& index);

    ShareSearchFlow& SearchFlow() { return *search_; }
    ShareResultModel& Results() { return *results_; }

    TDDButton* btn_back = nullptr;
    TDDButton* btn_forward = nullptr;
    TDDButton* btn_refresh = nullptr;
    TDDButton* btn_min = nullptr;
    TDDButton* btn_max = nullptr;
    TDDButton* btn_close = nullptr;
    TDDButton* btn_Search = nullptr;
    TDDButton* btn_Previous = nullptr;
    TDDButton* btn_Next = nullptr;
    QLineEdit* edt_search = nullptr;
    TPanel* pnl_psvs = nullptr;
    QSplitter* spl1 = nullptr;
    ShareBrowser* Minweb = nullptr;
    ShareResultList* dvt1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateButtons();
    void CreatePageArea();
    void ConnectButtons();
    void ConnectSearch();
    void ToggleMaximized();
    void RevealList();
    void SongLinkClicked(const std::string& link);
    void ReportHit(const std::string& id);
    void Tell(const std::string& text);

    std::unique_ptr<ShareResultModel> results_;
    std::unique_ptr<ShareSearchFlow> search_;
    std::unique_ptr<ShareLinkGate> gate_;
    WorkerRegistry* workers_ = nullptr;
    std::string serverHost_;
    // Hit reports still on their way, shared with their completions; more are not sent.
    std::shared_ptr<int> hitsInFlight_ = std::make_shared<int>(0);
};

}  // namespace velmo
