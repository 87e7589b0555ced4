#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "core/base/MainThread.h"
#include "core/base/Workers.h"
#include "core/net/RequestThreads.h"
#include "net/LocalServers.h"

using namespace velmo;
using namespace velmo::test;
using namespace std::chrono_literals;

namespace {

class RequestThreadsTest : public ::testing::Test {
  protected:
    // The proxy variables are process-wide, so setting them once per suite covers every test.
    static void SetUpTestSuite() { BypassProxiesForLocalhost(); }

    void SetUp() override {
        web.server().Get("/mpost/hot.asp", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("counted", "text/plain");
        });
        web.server().Post("/mpost/mp3down.asp",
                          [](const httplib::Request&, httplib::Response& res) {
                              res.set_content("ok", "text/plain");
                          });
        // Started only after both routes are registered, so no request can reach the server before
        // its handler exists.
        web.start();
    }

    // The path is never read, because the listener never answers; a request here waits until it is
    // cancelled or times out.
    std::string silentUrl() const {
        return "http://127.0.0.1:" + std::to_string(silent.port()) + "/mpost/hot.asp";
    }

    TestHttpServer web;
    SilentListener silent;
    ManualMainLoop loop;  // this test's thread is the main thread
    // Declared after loop, so it is built from a loop that already exists.
    WorkerRegistry workers{loop};
};

}  // namespace

TEST_F(RequestThreadsTest, GetCompletionRunsOnceOnTheMainThreadWithTheReply) {
    int calls = 0;
    bool onMainThread = false;
    HttpReply got;
    TGetThr::Start(workers, web.url("/mpost/hot.asp?id=17"), [&](const HttpReply& reply) {
        ++calls;
        onMainThread = loop.isMainThread();
        got = reply;
    });
    ASSERT_TRUE(loop.pumpUntil([&] { return calls > 0 && workers.running() == 0; }));
    // One more pump after the condition holds would run a second completion if one had been
    // queued, which calls == 1 then rules out.
    loop.pump();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_TRUE(got.complete);
    EXPECT_EQ(got.body, "counted");
    EXPECT_EQ(web.requests().at(0).target, "/mpost/hot.asp?id=17");
}

TEST_F(RequestThreadsTest, PostWorkerSendsItsBodyAndEnds) {
    TPostThr::Start(workers, web.url("/mpost/mp3down.asp"), "t=%41&b=128");
    // A null completion is allowed, so the test waits for two recorded requests rather than for a
    // callback.
    TGetThr::Start(workers, web.url("/mpost/hot.asp?id=1"), nullptr);  // reply ignored
    ASSERT_TRUE(
        loop.pumpUntil([&] { return web.requests().size() == 2 && workers.running() == 0; }));
    // The two workers race, so the POST is found by its method rather than by its position.
    for (const SeenRequest& seen : web.requests())
        if (seen.method == "POST") {
            EXPECT_EQ(seen.requestLine(), "POST /mpost/mp3down.asp HTTP/1.0");
            EXPECT_EQ(seen.body, "t=%41&b=128");
        }
}

TEST_F(RequestThreadsTest, ShutdownAbandonsRunningRequestsAndDropsTheirCompletions) {
    std::atomic<int> completions{0};
    TGetThr::Start(workers, silentUrl(), [&](const HttpReply&) { ++completions; });
    TPostThr::Start(workers, silentUrl(), "t=1");
    // 100 ms lets both workers connect and begin waiting, which the count of 2 checks.
    std::this_thread::sleep_for(100ms);  // both are now waiting for an answer
    EXPECT_EQ(workers.running(), 2u);

    const auto started = std::chrono::steady_clock::now();
    workers.shutdown();  // production time-outs: only the cancellation ends them soon
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(workers.running(), 0u);
    // Any completion the cancelled workers had queued would run here; none may.
    loop.pump();
    EXPECT_EQ(completions, 0);

    // Once shutdown has begun no new request starts.
    EXPECT_EQ(TGetThr::Start(workers, web.url("/mpost/hot.asp"),
                             [&](const HttpReply&) { ++completions; }),
              0u);
    loop.pump();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(web.requests().empty());
}

TEST_F(RequestThreadsTest, StoppingOneRequestStillCompletesIt) {
    HttpReply got;
    int calls = 0;
    const auto id = TGetThr::Start(workers, silentUrl(), [&](const HttpReply& reply) {
        ++calls;
        got = reply;
    });
    std::this_thread::sleep_for(50ms);
    // Cancels only this worker, whose completion must still arrive with complete false and error
    // "cancelled".
    workers.requestStop(id);
    ASSERT_TRUE(loop.pumpUntil([&] { return calls == 1; }));
    EXPECT_FALSE(got.complete);
    EXPECT_EQ(got.error, "cancelled");
}
