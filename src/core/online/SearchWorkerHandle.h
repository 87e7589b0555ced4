#pragma once
// What the share window holds of one of its search workers (the result list, a song's
// address): it asks the worker to stop, tells whether it still runs, and when destroyed
// stops it and makes sure none of its callbacks runs afterwards, so nothing reaches a
// window that has gone.

#include <atomic>
#include <memory>

#include "core/base/Workers.h"

namespace velmo {

class SearchWorkerHandle {
  public:
    SearchWorkerHandle(const SearchWorkerHandle&) = delete;
    SearchWorkerHandle& operator=(const SearchWorkerHandle&) = delete;

    // Asks the worker to stop; its end is still reported.
    void Terminate();
    // True from construction until the worker's end has been reported.
    bool IsRunning() const;

  protected:
    // What the handle, the worker and its completion share; a worker's own state derives
    // from it. `running` is read on any thread, the rest is touched on the main thread only.
    struct State {
        std::atomic<bool> running{true};
        bool detached = false;    // the handle has gone: nothing is called back
        bool terminated = false;  // the window asked the worker to stop

        // Marks the worker's end (on the main thread); true while its callbacks are wanted.
        bool End() {
            running = false;
            return !detached;
        }
    };

    explicit SearchWorkerHandle(WorkerRegistry& workers) : workers_(workers) {}
    // Terminates the worker and drops its callbacks. They stay alive (one may be running
    // further up this stack) but are never called again.
    ~SearchWorkerHandle();

    // Ties the handle to its worker's state and id, once the worker is started. Id 0 (no
    // worker: nothing to search with, or the program is shutting down) ends it at once,
    // without a report.
    void Attach(std::shared_ptr<State> state, WorkerRegistry::Id id);

  private:
    std::shared_ptr<State> state_;
    WorkerRegistry& workers_;
    WorkerRegistry::Id id_ = 0;
};

}  // namespace velmo
