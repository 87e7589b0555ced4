#pragma once
// The owner of every worker thread. A worker runs its body on its own thread; the
// completion the body returns runs exactly once on the main thread, unless shutdown has
// begun. Shutdown asks every worker to stop and joins them all, so nothing runs against
// freed objects when the program exits.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "core/base/MainThread.h"

namespace velmo {

class WorkerRegistry {
  public:
    using Completion = std::function<void()>;
    using Body = std::function<Completion(std::stop_token)>;
    using Id = std::uint64_t;

    explicit WorkerRegistry(MainThread& main);
    ~WorkerRegistry();
    WorkerRegistry(const WorkerRegistry&) = delete;
    WorkerRegistry& operator=(const WorkerRegistry&) = delete;

    // Starts `body` on a new thread. Returns 0 (and runs nothing) once shutdown has begun.
    Id start(Body body);
    // Asks one worker to stop (its stop_token fires); it still completes normally.
    void requestStop(Id id);
    // Asks all workers to stop, joins them, and drops completions not yet run.
    void shutdown();
    bool stopping() const;
    std::size_t running() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
    MainThread& main_;
};

}  // namespace velmo
