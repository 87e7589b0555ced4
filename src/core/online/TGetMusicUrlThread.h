#pragma once
// The share window's address worker: fetches the stream address of one search result
// (MusicSearch::GetUrl) on a worker started through the registry and hands it to the
// window on the main thread. The window keeps the object as its handle.

#include <functional>
#include <memory>
#include <string>

#include "core/online/MusicSearch.h"
#include "core/online/SearchWorkerHandle.h"

namespace velmo {

// Terminate: `done` still runs, with an empty address. Destroying the handle terminates
// the worker and drops `done`.
class TGetMusicUrlThread : public SearchWorkerHandle {
  public:
    // Called once on the main thread with the address; empty when none was found (the
    // request failed, the song is unknown, or the worker was terminated).
    using Done = std::function<void(const std::string& address)>;

    TGetMusicUrlThread(WorkerRegistry& workers, std::shared_ptr<MusicSearch> search,
                       std::string key, int kind, Done done);

  private:
    struct Shared;
};

}  // namespace velmo
