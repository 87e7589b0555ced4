#include "core/online/TMusicListThread.h"

#include <algorithm>

namespace velmo {

// The rows and the end as the worker hands them to the main thread.
struct TMusicListThread::Shared : SearchWorkerHandle::State {
    AddRows addRows;
    Ended ended;

    void Deliver(int index, const MusicSearch& search, const std::stop_token& stop) {
        // Terminate runs on the main thread too, so a row queued just before it is
        // dropped here rather than added after the window asked for no more.
        if (detached || stop.stop_requested() || !addRows)
            return;
        if (std::optional<MusicSearchItem> item = search.Item(index))
            addRows(index, *item);
    }

    void Finish() {
        if (!End())
            return;
        Ended done = std::move(ended);
        addRows = nullptr;
        if (done)
            done();
    }
};

TMusicListThread::TMusicListThread(WorkerRegistry& workers, MainThread& main,
                                   std::shared_ptr<MusicSearch> search, std::string keyword,
                                   int page, AddRows addRows, Ended ended)
    : SearchWorkerHandle(workers) {
    auto shared = std::make_shared<Shared>();
    shared->addRows = std::move(addRows);
    shared->ended = std::move(ended);
    if (!search) {
        Attach(std::move(shared), 0);
        return;
    }
    search->Reset();
    const int offset = std::max(page, 0) * MusicSearch::kPageSize;
    const WorkerRegistry::Id id =
        workers.start([shared, &main, search = std::move(search), keyword = std::move(keyword),
                       offset](std::stop_token stop) -> WorkerRegistry::Completion {
            try {
                search->Search(keyword, 0, offset, stop);
                const int count = search->Count();
                for (int i = 0; i < count && !stop.stop_requested(); ++i) {
                    if (!main.invoke([&] { shared->Deliver(i, *search, stop); }, stop))
                        break;
                }
            } catch (...) {
                // A worker lets nothing escape; the rows added so far stay.
            }
            return [shared] { shared->Finish(); };
        });
    Attach(std::move(shared), id);
}

}  // namespace velmo
