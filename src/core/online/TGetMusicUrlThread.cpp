/*
 * Fetches one result's stream address on a worker and passes it to the Done callback through a
 * Shared state that both the handle and the worker's completion hold. Without a search object, no
 * worker starts and the handle is attached with id 0.
 */
#include "core/online/TGetMusicUrlThread.h"

namespace velmo {

// The address as the worker hands it to the main thread.
struct TGetMusicUrlThread::Shared : SearchWorkerHandle::State {
    Done done;

    // The callback runs only when End() returns true; a terminated state hands over an empty
    // address instead.
    void Finish(const std::string& address) {
        if (!End())
            return;
        Done callback = std::move(done);
        if (callback)
            callback(terminated ? std::string() : address);
    }
};

TGetMusicUrlThread::TGetMusicUrlThread(WorkerRegistry& workers, std::shared_ptr<MusicSearch> search,
                                       std::string key, int kind, Done done)
    : SearchWorkerHandle(workers) {
    auto shared = std::make_shared<Shared>();
    shared->done = std::move(done);
    if (!search) {
        Attach(std::move(shared), 0);
        return;
    }
    const WorkerRegistry::Id id =
        workers.start([shared, search = std::move(search), key = std::move(key),
                       kind](std::stop_token stop) -> WorkerRegistry::Completion {
            std::string address;
            // Any exception from GetUrl becomes an empty address, so nothing escapes the worker.
            try {
                address = search->GetUrl(key, kind, stop);
            } catch (...) {
                address.clear();
            }
            return [shared, address = std::move(address)] { shared->Finish(address); };
        });
    Attach(std::move(shared), id);
}

}  // namespace velmo
