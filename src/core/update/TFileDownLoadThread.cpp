#include "core/update/TFileDownLoadThread.h"

#include <atomic>

namespace velmo {

// What the worker and the posted reports share with the object. `owner` is read and
// cleared only on the main thread, so a report arriving after destruction finds null.
struct TFileDownLoadThread::Shared {
    TFileDownLoadThread* owner = nullptr;
    std::atomic<std::uint64_t> progress{0};
    std::atomic<std::uint64_t> maximum{0};
    // One progress report at most waits in the main thread's queue: a fast download
    // must not flood it, and the report that runs reads the latest counts.
    std::atomic<bool> reportQueued{false};
};

TFileDownLoadThread::TFileDownLoadThread(WorkerRegistry& workers, MainThread& main, std::string url,
                                         std::string destFile)
    : Url(std::move(url)),
      DestFile(std::move(destFile)),
      workers_(workers),
      main_(main),
      shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

TFileDownLoadThread::~TFileDownLoadThread() {
    shared_->owner = nullptr;
    Cancel();
}

bool TFileDownLoadThread::Resume() {
    if (started_)
        return running_;
    started_ = true;
    DownloadOptions options = Options;
    auto shared = shared_;
    MainThread* main = &main_;
    options.progress = [shared, main](std::uint64_t progress, std::uint64_t maximum) {
        shared->progress = progress;
        shared->maximum = maximum;
        if (shared->reportQueued.exchange(true))
            return;
        main->post([shared] {
            shared->reportQueued = false;
            if (shared->owner)
                shared->owner->deliverProgress();
        });
    };
    const std::string url = Url;
    const std::string dest = DestFile;
    id_ = workers_.start(
        [shared, options, url, dest](std::stop_token stop) mutable -> WorkerRegistry::Completion {
            options.stop = stop;
            const DownloadResult result = DownloadToFile(url, dest, options);
            return [shared, result] {
                if (shared->owner)
                    shared->owner->finish(result);
            };
        });
    running_ = id_ != 0;
    return running_;
}

void TFileDownLoadThread::Cancel() {
    if (running_)
        workers_.requestStop(id_);
    running_ = false;
}

void TFileDownLoadThread::deliverProgress() {
    if (running_ && OnProgress)
        OnProgress(*this, shared_->progress, shared_->maximum);
}

void TFileDownLoadThread::finish(const DownloadResult& result) {
    if (!running_)
        return;  // cancelled: its end is nobody's news
    running_ = false;
    if (result.ok()) {
        if (OnComplete)
            OnComplete(*this);
    } else if (OnError) {
        OnError(*this, result);
    }
}

}  // namespace velmo
