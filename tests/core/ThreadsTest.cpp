/*
 * Checks the threading helpers against a ManualMainLoop, which runs queued calls only when the
 * test pumps it, and ManualTimers, whose clock moves only when advanced. The tests cover calls
 * handed from a worker to the main thread and worker completions delivered there. They also cover
 * a shutdown that stops and joins workers, and timers firing in time order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/base/MainThread.h"
#include "core/base/Timer.h"
#include "core/base/Workers.h"

using namespace velmo;
using namespace std::chrono_literals;

TEST(MainThread, InvokeFromWorkerRunsOnMainThread) {
    ManualMainLoop loop;
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        // invoke blocks the worker until the main thread has run the call, so returned is set only
        // after a pump.
        const bool ok = loop.invoke([&] { ranOnMain = loop.isMainThread(); });
        returned = ok;
    });
    EXPECT_TRUE(loop.pumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(MainThread, InvokeGivesUpWhenStoppedBeforeItRan) {
    ManualMainLoop loop;
    std::stop_source stop;
    std::atomic<int> result{-1};
    bool ran = false;
    std::thread worker(
        [&] { result = loop.invoke([&] { ran = true; }, stop.get_token()) ? 1 : 0; });
    std::this_thread::sleep_for(20ms);
    // The stop comes while the call is still queued, since nothing pumps; invoke then returns
    // false and the call never runs.
    stop.request_stop();
    worker.join();
    EXPECT_EQ(result, 0);
    loop.pump();  // the queued call is skipped
    EXPECT_FALSE(ran);
}

TEST(Workers, CompletionRunsOnceOnMainThread) {
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    int completions = 0;
    bool onMain = false;
    workers.start([&](std::stop_token) -> WorkerRegistry::Completion {
        return [&] {
            ++completions;
            onMain = loop.isMainThread();
        };
    });
    EXPECT_TRUE(loop.pumpUntil([&] { return completions > 0 && workers.running() == 0; }));
    // A second pump confirms the completion is not run again.
    loop.pump();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(onMain);
}

TEST(Workers, ShutdownStopsJoinsAndDropsCompletions) {
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    std::atomic<bool> sawStop{false};
    bool completed = false;
    workers.start([&](std::stop_token st) -> WorkerRegistry::Completion {
        while (!st.stop_requested())
            std::this_thread::sleep_for(1ms);
        sawStop = true;
        return [&] { completed = true; };
    });
    // shutdown requests stop and waits for the worker, and the completion it returned never runs.
    workers.shutdown();
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(workers.running(), 0u);
    loop.pump();
    EXPECT_FALSE(completed);
    // After shutdown, start returns 0.
    EXPECT_EQ(workers.start([](std::stop_token) { return WorkerRegistry::Completion(); }), 0u);
}

TEST(Workers, WorkerWaitingOnMainThreadDoesNotDeadlockShutdown) {
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    std::atomic<bool> started{false};
    workers.start([&](std::stop_token st) -> WorkerRegistry::Completion {
        started = true;
        loop.invoke([] {}, st);  // the main thread is busy in shutdown and never pumps
        return {};
    });
    // Waiting for started makes shutdown come after the worker has begun, on its way into invoke.
    while (!started)
        std::this_thread::sleep_for(1ms);
    workers.shutdown();  // returns: the stop request releases the waiting worker
    SUCCEED();
}

TEST(Timers, ManualTimersFireInOrderForEachWholeInterval) {
    ManualTimers timers;
    auto fast = timers.createTimer();
    auto slow = timers.createTimer();
    std::vector<std::string> fired;
    fast->onTimeout = [&] { fired.push_back("50@" + std::to_string(timers.now())); };
    slow->onTimeout = [&] {
        fired.push_back("120@" + std::to_string(timers.now()));
        slow->stop();
    };
    fast->start(50);
    slow->start(120);
    // Advancing 160 ms fires each timer once per whole interval passed, in time order: fast at 50,
    // 100 and 150, and slow at 120, after which slow stops itself.
    timers.advance(160);
    EXPECT_EQ(fired, (std::vector<std::string>{"50@50", "50@100", "120@120", "50@150"}));
    EXPECT_FALSE(slow->active());
    fast.reset();  // a destroyed timer never fires
    timers.advance(100);
    EXPECT_EQ(fired.size(), 4u);
}
