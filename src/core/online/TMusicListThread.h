#pragma once
// The share window's search worker: one page of catalogue results, handed to the window
// one result at a time. Constructing it resets the search object (on the constructing
// thread, the main thread) and starts the worker through the registry; the window keeps
// the object as its handle. The window's rule is at most one at a time: it terminates
// the running one before it starts the next.

#include <functional>
#include <memory>
#include <string>

#include "core/base/MainThread.h"
#include "core/online/MusicSearch.h"
#include "core/online/SearchWorkerHandle.h"

namespace velmo {

// Terminate: no row is added after the one being added, and `ended` still runs.
// Destroying the handle terminates the worker and drops both callbacks.
class TMusicListThread : public SearchWorkerHandle {
  public:
    // Called on the main thread for every result, in order; the worker waits for it to
    // return before it hands over the next.
    using AddRows = std::function<void(int index, const MusicSearchItem& item)>;
    // Called once on the main thread when the worker has ended (finished, failed or
    // terminated).
    using Ended = std::function<void()>;

    // Searches `keyword` from offset page * MusicSearch::kPageSize.
    TMusicListThread(WorkerRegistry& workers, MainThread& main, std::shared_ptr<MusicSearch> search,
                     std::string keyword, int page, AddRows addRows, Ended ended);

  private:
    struct Shared;
};

}  // namespace velmo
