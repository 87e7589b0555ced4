#include "ui/share/ShareSearchFlow.h"

#include "core/base/Trace.h"
#include "core/online/MusicSearch.h"
#include "core/online/TGetMusicUrlThread.h"
#include "core/online/TMusicListThread.h"
#include "ui/share/ShareResultModel.h"

namespace velmo {

ShareSearchFlow::ShareSearchFlow(ShareResultModel& results) : results_(results) {}

// The handles' destructors terminate their workers and drop the callbacks into this
// object, so nothing arrives after it has gone.
ShareSearchFlow::~ShareSearchFlow() = default;

void ShareSearchFlow::SetServices(WorkerRegistry& workers, MainThread& main,
                                  std::shared_ptr<MusicSearch> search) {
    workers_ = &workers;
    main_ = &main;
    search_ = std::move(search);
}

bool ShareSearchFlow::Searching() const {
    return list_ && list_->IsRunning();
}

bool ShareSearchFlow::FetchingAddress() const {
    return address_ && address_->IsRunning();
}

void ShareSearchFlow::SearchClick(const std::string& keyword) {
    page_ = 0;
    StartSearch(keyword);
}

void ShareSearchFlow::PreviousClick(const std::string& keyword) {
    if (page_ <= 0)
        return;
    --page_;
    StartSearch(keyword);
}

void ShareSearchFlow::NextClick(const std::string& keyword) {
    // A page with fewer results than a full one is the last.
    if (results_.ResultCount() <= kPageSize - 1)
        return;
    ++page_;
    StartSearch(keyword);
}

void ShareSearchFlow::StartSearch(const std::string& keyword) {
    // A click while results are arriving only stops them; the next click searches.
    if (Searching()) {
        cancelled_ = true;
        list_->Terminate();
        return;
    }
    if (!search_) {
        if (Tell)
            Tell("乐库搜索现在不可用：没有连上乐库服务器。");
        return;
    }
    results_.Clear();
    cancelled_ = false;
    list_ = std::make_unique<TMusicListThread>(
        *workers_, *main_, search_, keyword, page_,
        [this](int, const MusicSearchItem& item) {
            results_.Append({item.key, item.title, item.singer, item.album, item.size, item.speed,
                             item.kind, 0});
        },
        [this, keyword] { SearchEnded(keyword); });
    if (!list_->IsRunning())
        return;  // the program is closing
    if (SetPagingEnabled)
        SetPagingEnabled(false);
    if (RevealList)
        RevealList();
}

void ShareSearchFlow::SearchEnded(const std::string& keyword) {
    if (SetPagingEnabled)
        SetPagingEnabled(true);
    if (!cancelled_ && results_.ResultCount() == 0 && Tell)
        Tell(page_ == 0 ? "没有找到与“" + keyword + "”相关的歌曲。" : "已经是最后一页了。");
}

void ShareSearchFlow::CellClick(const QModelIndex& index) {
    if (!ShareResultModel::IsResultRow(index))
        return;
    const int row = ShareResultModel::ResultOf(index);
    switch (index.column()) {
        case ShareResultModel::kPlay:
            mode_ = ClickMode::Play;
            results_.MarkUsed(row);
            break;
        case ShareResultModel::kAdd:
            mode_ = ClickMode::Add;
            results_.MarkUsed(row);
            break;
        default:
            mode_ = ClickMode::None;
            break;
    }
    // The running fetch delivers its song with the mode just chosen.
    if (FetchingAddress() || !search_)
        return;
    // The row's own copy of the result: the search object may already hold another
    // page's results when the user clicks an older row.
    const ShareResult& r = results_.Result(row);
    clicked_ = OnlineSong{{}, r.title, r.singer, r.album};
    address_ = std::make_unique<TGetMusicUrlThread>(
        *workers_, search_, r.key, r.kind,
        [this](const std::string& address) { AddressArrived(address); });
}

void ShareSearchFlow::AddressArrived(const std::string& address) {
    if (mode_ == ClickMode::None)
        return;
    if (address.empty()) {
        // An entry without an address could never play: none is added.
        Trace("ShareNoAddress", clicked_.title);
        if (Tell)
            Tell("没能取得《" + clicked_.title + "》的播放地址，没有加入播放列表。");
        return;
    }
    OnlineSong song = clicked_;
    song.address = address;
    if (AddSong)
        AddSong(song, mode_ == ClickMode::Play);
}

}  // namespace velmo
