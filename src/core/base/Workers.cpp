/*
 * Runs worker bodies on jthreads kept in a shared table keyed by id. A finished body posts its
 * completion to the main thread. There the posted task takes the thread out of the table, joins it
 * and then runs the completion. Shutdown instead empties the table, then stops and joins every
 * thread, and its stopping flag makes pending completions return without running.
 */
#include "core/base/Workers.h"

#include <vector>

namespace velmo {

struct WorkerRegistry::State {
    mutable std::mutex mutex;
    std::map<Id, std::jthread> threads;
    Id nextId = 1;
    bool stopping = false;

    // Takes a finished worker's thread out of the table so it can be joined.
    std::jthread take(Id id) {
        std::lock_guard lock(mutex);
        auto it = threads.find(id);
        if (it == threads.end())
            return {};
        std::jthread t = std::move(it->second);
        threads.erase(it);
        return t;
    }
};

WorkerRegistry::WorkerRegistry(MainThread& main) : state_(std::make_shared<State>()), main_(main) {}

WorkerRegistry::~WorkerRegistry() {
    shutdown();
}

WorkerRegistry::Id WorkerRegistry::start(Body body) {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping)
        return 0;
    const Id id = state_->nextId++;
    // The thread and the posted task hold only a weak pointer, so they do nothing once the
    // registry and its state are gone.
    std::weak_ptr<State> weak = state_;
    MainThread* main = &main_;
    state_->threads.emplace(
        id, std::jthread([weak, main, id, body = std::move(body)](std::stop_token st) {
            Completion completion = body(st);
            auto alive = weak.lock();
            if (!alive)
                return;
            {
                std::lock_guard lk(alive->mutex);
                // Shutdown has already moved this thread into its own map and will join it, so
                // nothing is posted.
                if (alive->stopping)
                    return;  // shutdown joins us; the completion is dropped
            }
            main->post([weak, id, completion = std::move(completion)] {
                auto state = weak.lock();
                if (!state)
                    return;
                // The thread is taken before the stopping check. After shutdown has swapped the
                // table out, take finds nothing and returns an empty jthread.
                std::jthread finished = state->take(id);
                {
                    std::lock_guard lk(state->mutex);
                    if (state->stopping)
                        return;
                }
                // Posting this task is the worker's last step, so join only waits for its lambda
                // to return.
                if (finished.joinable())
                    finished.join();
                if (completion)
                    completion();
            });
        }));
    return id;
}

void WorkerRegistry::requestStop(Id id) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->threads.find(id);
    if (it != state_->threads.end())
        it->second.request_stop();
}

void WorkerRegistry::shutdown() {
    // Threads are swapped out under the lock but stopped and joined outside it, because a
    // finishing worker takes the same mutex to check stopping.
    std::map<Id, std::jthread> threads;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        threads.swap(state_->threads);
    }
    for (auto& [id, t] : threads)
        t.request_stop();
    // All stops are requested first so the workers wind down together instead of one at a time.
    for (auto& [id, t] : threads)
        if (t.joinable())
            t.join();
}

bool WorkerRegistry::stopping() const {
    std::lock_guard lock(state_->mutex);
    return state_->stopping;
}

std::size_t WorkerRegistry::running() const {
    std::lock_guard lock(state_->mutex);
    return state_->threads.size();
}

}  // namespace velmo
