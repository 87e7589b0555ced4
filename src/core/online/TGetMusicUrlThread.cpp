#include "core/online/TGetMusicUrlThread.h"

#include <atomic>

namespace velmo {

// What the handle and the worker share; everything but `running` is touched on the main
// thread only.
struct TGetMusicUrlThread::Shared {
    std::atomic<bool> running{true};
    bool detached = false;
    bool terminated = false;
    Done done;

    void Finish(const std::string& address) {
        running = false;
        if (detached)
            return;
        Done callback = std::move(done);
        if (callback)
            callback(terminated ? std::string() : address);
    }
};

TGetMusicUrlThread::TGetMusicUrlThread(WorkerRegistry& workers, std::shared_ptr<MusicSearch> search,
                                       std::string key, int kind, Done done)
    : shared_(std::make_shared<Shared>()), workers_(workers) {
    shared_->done = std::move(done);
    if (!search) {
        shared_->running = false;
        return;
    }
    id_ = workers.start([shared = shared_, search = std::move(search), key = std::move(key),
                         kind](std::stop_token stop) -> WorkerRegistry::Completion {
        std::string address;
        try {
            address = search->GetUrl(key, kind, stop);
        } catch (...) {
            address.clear();
        }
        return [shared, address = std::move(address)] { shared->Finish(address); };
    });
    if (id_ == 0)
        shared_->running = false;  // the program is shutting down
}

TGetMusicUrlThread::~TGetMusicUrlThread() {
    // The callbacks stay alive (one may be running further up this stack) but are
    // never called again.
    shared_->detached = true;
    Terminate();
}

void TGetMusicUrlThread::Terminate() {
    shared_->terminated = true;
    if (id_ != 0)
        workers_.requestStop(id_);
}

bool TGetMusicUrlThread::IsRunning() const {
    return shared_->running;
}

}  // namespace velmo
