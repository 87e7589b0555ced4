/*
 * Runs work on the main thread for other threads. invoke posts a closure and blocks until that
 * closure signals done, or until a stop is requested before it started. Caller and closure share
 * an InvokeState through a shared_ptr, so a closure that runs after the caller gave up still
 * reaches valid state and sees cancelled. ManualMainLoop keeps posted work in a mutex-guarded
 * deque that only pump and pumpUntil drain.
 */
#include "core/base/MainThread.h"

#include <chrono>
#include <memory>

namespace velmo {

namespace {

struct InvokeState {
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false;
    bool done = false;
    bool cancelled = false;
};

}  // namespace

bool MainThread::invoke(std::function<void()> fn, std::stop_token stop) {
    if (isMainThread()) {
        fn();
        return true;
    }
    auto state = std::make_shared<InvokeState>();
    post([state, fn = std::move(fn)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->cancelled)
                return;
            state->started = true;
        }
        fn();
        std::lock_guard lock(state->mutex);
        state->done = true;
        state->cv.notify_all();
    });
    // Wakes the wait below when stop is requested; if it already was, the callback runs at once.
    std::stop_callback wakeOnStop(stop, [state] {
        std::lock_guard lock(state->mutex);
        state->cv.notify_all();
    });
    std::unique_lock lock(state->mutex);
    // A stop counts only while fn has not started; once fn has started, the caller waits for it to
    // finish.
    state->cv.wait(lock, [&] { return state->done || (stop.stop_requested() && !state->started); });
    if (state->done)
        return true;
    state->cancelled = true;
    return false;
}

ManualMainLoop::ManualMainLoop() : owner_(std::this_thread::get_id()) {}

void ManualMainLoop::post(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(fn));
    }
    wake_.notify_all();
}

bool ManualMainLoop::isMainThread() const {
    return std::this_thread::get_id() == owner_;
}

int ManualMainLoop::pump() {
    int ran = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                return ran;
            fn = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs with the lock released, so fn may post more work; that work is taken in the same
        // loop.
        fn();
        ++ran;
    }
}

bool ManualMainLoop::pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pump();
        if (done())
            return true;
        std::unique_lock lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return done();
        // Waits at most 10 ms at a time, so done() is checked again even when nothing is posted.
        wake_.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(10)),
                         [&] { return !queue_.empty(); });
    }
}

}  // namespace velmo
