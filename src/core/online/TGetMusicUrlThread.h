#pragma once
// The share window's address worker: fetches the stream address of one search result
// (MusicSearch::GetUrl) on a worker started through the registry and hands it to the
// window on the main thread. The window keeps the object as its handle.

#include <functional>
#include <memory>
#include <string>

#include "core/base/Workers.h"
#include "core/online/MusicSearch.h"

namespace velmo {

class TGetMusicUrlThread {
  public:
    // Called once on the main thread with the address; empty when none was found (the
    // request failed, the song is unknown, or the worker was terminated).
    using Done = std::function<void(const std::string& address)>;

    TGetMusicUrlThread(WorkerRegistry& workers, std::shared_ptr<MusicSearch> search,
                       std::string key, int kind, Done done);
    // Destroying the handle terminates the worker and drops `done`.
    ~TGetMusicUrlThread();
    TGetMusicUrlThread(const TGetMusicUrlThread&) = delete;
    TGetMusicUrlThread& operator=(const TGetMusicUrlThread&) = delete;

    // Asks the worker to stop; `done` still runs, with an empty address.
    void Terminate();
    // True from construction until `done` has been called.
    bool IsRunning() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    WorkerRegistry& workers_;
    WorkerRegistry::Id id_ = 0;
};

}  // namespace velmo
