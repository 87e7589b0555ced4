#pragma once
// How code outside the GUI reaches the main thread. The application implements it with
// the Qt event loop; tests use ManualMainLoop and pump it themselves.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace velmo {

class MainThread {
  public:
    virtual ~MainThread() = default;
    // Queues `fn` to run on the main thread; returns at once. Callable from any thread.
    virtual void post(std::function<void()> fn) = 0;
    virtual bool isMainThread() const = 0;

    // Runs `fn` on the main thread and returns true once it has run. On the main thread
    // itself it runs `fn` directly. When `stop` is requested before `fn` has started,
    // `fn` will never run and the result is false: a worker being shut down must not
    // wait for a main thread that is busy joining it.
    bool invoke(std::function<void()> fn, std::stop_token stop = {});
};

// A main thread that tests drive: the thread that constructs it is the main thread, and
// queued work runs only inside pump()/pumpUntil().
class ManualMainLoop final : public MainThread {
  public:
    ManualMainLoop();
    void post(std::function<void()> fn) override;
    bool isMainThread() const override;

    // Runs everything queued so far (and what that queues); returns how many ran.
    int pump();
    // Pumps until `done()` is true or `timeoutMs` passes; returns done().
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

  private:
    std::thread::id owner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace velmo
