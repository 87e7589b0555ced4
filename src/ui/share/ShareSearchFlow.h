#pragma once
// The share window's music search: the page being shown, the search worker filling the
// result list, and the address worker fetching the song a play or add cell was clicked
// for. The window gives it the search box's text and the list's clicks; it answers
// through the hooks below. Everything here runs on the main thread.

#include <functional>
#include <memory>
#include <string>

#include "core/online/OnlineSong.h"

class QModelIndex;

namespace velmo {

class MainThread;
class MusicSearch;
class ShareResultModel;
class TGetMusicUrlThread;
class TMusicListThread;
class WorkerRegistry;

class ShareSearchFlow {
  public:
    enum class ClickMode { None, Play, Add };
    // A page is full at this many results; Next needs more than this minus one.
    static constexpr int kPageSize = 30;

    explicit ShareSearchFlow(ShareResultModel& results);
    ~ShareSearchFlow();
    ShareSearchFlow(const ShareSearchFlow&) = delete;
    ShareSearchFlow& operator=(const ShareSearchFlow&) = delete;

    void SetServices(WorkerRegistry& workers, MainThread& main,
                     std::shared_ptr<MusicSearch> search);
    bool HasServices() const { return search_ != nullptr; }

    // The search button: from the first page.
    void SearchClick(const std::string& keyword);
    void PreviousClick(const std::string& keyword);
    void NextClick(const std::string& keyword);
    // A click on a cell of the result list.
    void CellClick(const QModelIndex& index);

    int Page() const { return page_; }
    ClickMode Mode() const { return mode_; }
    bool Searching() const;
    bool FetchingAddress() const;

    // Paging buttons off while a search runs, back on when it ends.
    std::function<void(bool enabled)> SetPagingEnabled;
    // A search starts: the list must be visible.
    std::function<void()> RevealList;
    // The address of a clicked song arrived (play: make it current and play it).
    std::function<void(const OnlineSong& song, bool play)> AddSong;
    // Something the user should be told, in Chinese.
    std::function<void(const std::string& text)> Tell;

  private:
    void StartSearch(const std::string& keyword);
    void SearchEnded(const std::string& keyword);
    void AddressArrived(const std::string& address);

    ShareResultModel& results_;
    WorkerRegistry* workers_ = nullptr;
    MainThread* main_ = nullptr;
    std::shared_ptr<MusicSearch> search_;
    std::unique_ptr<TMusicListThread> list_;
    std::unique_ptr<TGetMusicUrlThread> address_;
    int page_ = 0;
    bool cancelled_ = false;
    ClickMode mode_ = ClickMode::None;
    // The song the address worker runs for.
    OnlineSong clicked_;
};

}  // namespace velmo
