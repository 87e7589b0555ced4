#include "core/online/TMusicListThread.h"

#include <atomic>

namespace velmo {

// What the handle and the worker share. The callbacks and `detached` are touched on the
// main thread only (construction, row delivery, the completion, the handle's end).
struct TMusicListThread::Shared {
    std::atomic<bool> running{true};
    bool detached = false;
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
        running = false;
        if (detached)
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
    : shared_(std::make_shared<Shared>()), workers_(workers) {
    shared_->addRows = std::move(addRows);
    shared_->ended = std::move(ended);
    if (!search) {
        shared_->running = false;
        return;
    }
    search->Reset();
    const int offset = std::max(page, 0) * MusicSearch::kPageSize;
    id_ = workers.start([shared = shared_, &main, search = std::move(search),
                         keyword = std::move(keyword),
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
    if (id_ == 0)
        shared_->running = false;  // the program is shutting down
}

TMusicListThread::~TMusicListThread() {
    // The callbacks stay alive (one may be running further up this stack) but are
    // never called again.
    shared_->detached = true;
    Terminate();
}

void TMusicListThread::Terminate() {
    if (id_ != 0)
        workers_.requestStop(id_);
}

bool TMusicListThread::IsRunning() const {
    return shared_->running;
}

}  // namespace velmo
