/*
 * Ties a window-side handle to a search worker's shared state. Terminate sets a flag and asks the
 * registry to stop the worker. Destruction marks the state detached first, so End then reports
 * that no callbacks are wanted.
 */
#include "core/online/SearchWorkerHandle.h"

namespace velmo {

SearchWorkerHandle::~SearchWorkerHandle() {
    if (state_)
        state_->detached = true;
    Terminate();
}

void SearchWorkerHandle::Attach(std::shared_ptr<State> state, WorkerRegistry::Id id) {
    state_ = std::move(state);
    id_ = id;
    if (id_ == 0)
        state_->running = false;
}

void SearchWorkerHandle::Terminate() {
    if (state_)
        state_->terminated = true;
    if (id_ != 0)
        workers_.requestStop(id_);
}

bool SearchWorkerHandle::IsRunning() const {
    return state_ && state_->running;
}

}  // namespace velmo
