// The catalogue search when the server is not what it should be: unreachable, answering
// with errors or with replies that are not ours, or slower than the user. Every such case
// leaves no results and no address, never a crash.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/online/MusicSearch.h"
#include "core/online/MusicSearchReplies.h"
#include "net/LocalServers.h"
#include "support/QuickHttp.h"

namespace velmo {
namespace {

using test::TestHttpServer;

// Every MusicSearch in this file uses these short time-outs from QuickHttp, 1000 and 3000
// milliseconds.
HttpOptions Quick() {
    using std::chrono::milliseconds;
    return test::QuickHttp(milliseconds(1000), milliseconds(3000));
}

// A valid reply with one item whose key is "7"; the cases below reuse it whole, cut to 40
// characters, or behind a 500 status.
constexpr char kOneResult[] =
    R"({"total":1,"offset":0,"items":[{"key":"7","title":"t","singer":"s","album":"a",)"
    R"("size":"1 KB","speed":128,"kind":1}]})";

// A server whose replies the test sets, and a search route it can hold back.
class FakeCatalogue : public ::testing::Test {
  protected:
    void SetUp() override {
        test::BypassProxiesForLocalhost();
        // The search handler records q before blocking, so a test can see that the request has
        // arrived while its reply is still held.
        server_.server().Get("/api/search",
                             [this](const httplib::Request& req, httplib::Response& res) {
                                 std::unique_lock lock(mutex_);
                                 lastQuery_ = req.get_param_value("q");
                                 // Waiting releases mutex_, which lets Answer and Release run
                                 // while a request is held.
                                 held_.wait(lock, [this] { return !hold_; });
                                 res.status = status_;
                                 res.set_content(body_, "application/json");
                             });
        // Shares status_ and body_ with the search route, so one Answer sets the reply of both.
        server_.server().Get("/api/url", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        server_.start();
    }
    // Clears any hold a test left set, so no handler stays blocked on held_.
    void TearDown() override { Release(); }

    void Answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    void Hold() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            hold_ = false;
        }
        // Notified after the flag is cleared; the wait predicate rechecks hold_, so a wakeup that
        // comes before the wait is not lost.
        held_.notify_all();
    }
    MusicSearch Search() { return MusicSearch(server_.host(), Quick()); }

    TestHttpServer server_;
    std::mutex mutex_;
    std::condition_variable held_;
    bool hold_ = false;
    int status_ = 200;
    std::string body_;
    std::string lastQuery_;
};

TEST_F(FakeCatalogue, RepliesThatAreNotOursGiveNoResultsAndNoAddress) {
    struct Case {
        const char* what;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"not JSON", 200, "<html>busy</html>"},
        {"cut off", 200, std::string(kOneResult).substr(0, 40)},
        {"empty", 200, ""},
        {"an array", 200, "[1,2,3]"},
        {"items not a list", 200, R"({"items":{"key":"1"},"url":7})"},
        {"a server error with a good body", 500, kOneResult},
        {"invalid UTF-8", 200, "{\"items\":[{\"key\":\"1\",\"title\":\"\xff\xfe\"}]}"},
        {"an address that is not a stream", 200, R"({"url":"file:///etc/passwd"})"},
        {"NUL bytes", 200, std::string("{\"items\":[\0]}", 13)},
    };
    // Each case gets a fresh MusicSearch, so no result from an earlier case can be counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer(c.status, c.body);
        MusicSearch search = Search();
        search.Search("x", 0, 0);
        EXPECT_EQ(search.Count(), 0);
        EXPECT_FALSE(search.Item(0).has_value());
        // The url route returns the same bad body, so GetUrl must give an empty address for every
        // case too.
        EXPECT_EQ(search.GetUrl("7", 1), "");
    }
}

TEST_F(FakeCatalogue, AFailedSearchReplacesTheResultsOfTheOneBefore) {
    MusicSearch search = Search();
    Answer(200, kOneResult);
    search.Search("x", 0, 0);
    ASSERT_EQ(search.Count(), 1);
    // The 503 reply must empty the list instead of leaving the one result from before.
    Answer(503, R"({"error":"忙"})");
    search.Search("x", 0, 30);
    EXPECT_EQ(search.Count(), 0);
}

TEST_F(FakeCatalogue, TheKeywordArrivesAsTheBoxsUtf8Text) {
    Answer(200, kOneResult);
    MusicSearch search = Search();
    search.Search("月光 & 河+1%", 0, 0);
    std::lock_guard lock(mutex_);
    // get_param_value decodes the query, so equality shows that "&", "+", "%" and the non-ASCII
    // bytes reached the server unchanged and did not split the field.
    EXPECT_EQ(lastQuery_, "月光 & 河+1%");
}

TEST_F(FakeCatalogue, ASearchOvertakenByAResetOrAStopKeepsNothing) {
    Answer(200, kOneResult);
    MusicSearch search = Search();

    Hold();
    std::thread late([&] { search.Search("x", 0, 0); });
    // The reply is held until after the Reset; its results belong to a search the user
    // has moved past.
    for (;;) {
        std::lock_guard lock(mutex_);
        // lastQuery_ is set only inside the held handler, so this loop ends once the request is in
        // flight.
        if (!lastQuery_.empty())
            break;
    }
    // Reset runs while the reply is held; the results that arrive afterwards must be dropped.
    search.Reset();
    Release();
    late.join();
    EXPECT_EQ(search.Count(), 0);

    std::stop_source stop;
    // The stop is requested before either call, so both must return nothing.
    stop.request_stop();
    search.Search("x", 0, 0, stop.get_token());
    EXPECT_EQ(search.Count(), 0);
    EXPECT_EQ(search.GetUrl("7", 1, stop.get_token()), "");
}

TEST(MusicSearchServerGone, NoServerGivesNoResultsAndNoAddress) {
    test::BypassProxiesForLocalhost();
    // UnusedPort gives a port with no listener, so the connection is refused at once.
    MusicSearch search("127.0.0.1:" + std::to_string(test::UnusedPort()), Quick());
    search.Search("tide", 0, 0);
    EXPECT_EQ(search.Count(), 0);
    EXPECT_EQ(search.GetUrl("1", 1), "");
}

TEST(MusicSearchReplies, FieldsAreReadLeniently) {
    // An item without a key and a non-object entry are dropped, leaving two; a numeric key becomes
    // its decimal text, and speed or kind of the wrong type or range read as 0.
    const auto items = ParseMusicSearchReply(
        R"({"items":[
            {"key":12,"title":"a","speed":"fast","kind":99999999999},
            {"title":"no key"},
            "not an object",
            {"key":"13","singer":null,"speed":-5,"kind":3,"size":"2 MB","extra":[1]}
        ]})",
        30);
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].key, "12");
    EXPECT_EQ((*items)[0].speed, 0);
    EXPECT_EQ((*items)[0].kind, 0);  // does not fit 32 bits
    EXPECT_EQ((*items)[1].key, "13");
    EXPECT_EQ((*items)[1].singer, "");
    EXPECT_EQ((*items)[1].speed, -5);
    EXPECT_EQ((*items)[1].size, "2 MB");

    std::string many = R"({"items":[)";
    for (int i = 0; i < 40; ++i)
        many += (i ? "," : "") + std::string(R"({"key":")") + std::to_string(i) + "\"}";
    many += "]}";
    // The second argument limits the items kept: 40 arrive and 30 are returned.
    EXPECT_EQ(ParseMusicSearchReply(many, 30)->size(), 30u);

    // Surrounding blanks are trimmed and the scheme is matched regardless of case, while a
    // javascript: address or an empty one gives no value.
    EXPECT_EQ(ParseMusicUrlReply(R"({"url":" HTTPS://h/media/1 "})"), "HTTPS://h/media/1");
    EXPECT_FALSE(ParseMusicUrlReply(R"({"url":"javascript:x"})").has_value());
    EXPECT_FALSE(ParseMusicUrlReply(R"({"url":""})").has_value());
}

}  // namespace
}  // namespace velmo
