/*
 * Tests the HTTP GET and POST helpers against local servers: a scripted TestHttpServer that
 * records each request it saw, a RawCapture that answers fixed bytes and keeps the raw request, a
 * listener that never answers, and a port with nothing behind it. The fixture registers its routes
 * in SetUp and starts the server before each test body runs, and lastRequest reads the newest
 * recorded request back. ShortOptions keeps the failing cases fast. Some tests use the default
 * options on purpose, to show that a refused connect or a stop token ends a request long before
 * its time-out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/net/HttpClient.h"
#include "net/LocalServers.h"

using namespace velmo;
using namespace velmo::test;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// Short limits so that the failure cases end fast; the production values are far longer.
HttpOptions ShortOptions() {
    HttpOptions options;
    // Two seconds to connect and three in all. Tests that need a quicker failure lower
    // totalTimeout further.
    options.connectTimeout = 2s;
    options.totalTimeout = 3s;
    return options;
}

class HttpClientTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BypassProxiesForLocalhost(); }

    void SetUp() override {
        // The regex route answers any .asp page under /mpost/, so each POST test can choose its
        // own page name.
        web.server().Post(R"(/mpost/\w+\.asp)",
                          [](const httplib::Request&, httplib::Response& res) {
                              res.set_content("ok", "text/plain");
                          });
        web.server().Get("/soft/update.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<tarsel><ver value=\"1\"/></tarsel>", "text/xml");
        });
        web.server().Get("/binary", [](const httplib::Request&, httplib::Response& res) {
            // The s suffix keeps the NUL in the string. A plain literal would end the body after
            // abc.
            res.set_content("abc\0def"s, "application/octet-stream");
        });
        web.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        web.server().Get("/set-cookie", [](const httplib::Request&, httplib::Response& res) {
            // Sets a cookie and redirects in the same reply, so the follow-up request shows
            // whether the cookie is sent back.
            res.set_header("Set-Cookie", "session=42; Path=/");
            res.set_redirect("/after-cookie");
        });
        web.server().Get("/after-cookie", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("landed", "text/plain");
        });
        web.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // 100000 bytes, far above the 1000-byte cap set in the oversize test.
            res.set_content(std::string(100'000, 'x'), "text/plain");
        });
        web.start();
    }

    // Returns an empty SeenRequest when nothing arrived, so a check fails on its fields instead of
    // reading past an empty vector.
    SeenRequest lastRequest() const {
        const auto seen = web.requests();
        return seen.empty() ? SeenRequest{} : seen.back();
    }

    TestHttpServer web;
};

}  // namespace

// POST goes out as HTTP/1.0 with a form content type and no User-Agent. The body is sent exactly
// as given, its percent escapes not decoded.
TEST_F(HttpClientTest, PostSendsTheFormAsHttp10) {
    const HttpReply reply =
        HttpPost(web.url("/mpost/lrcpost.asp"), "ltitle=%41&llrc=qor%5F12345", ShortOptions());
    EXPECT_TRUE(reply.complete) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "ok");

    const SeenRequest seen = lastRequest();
    EXPECT_EQ(seen.requestLine(), "POST /mpost/lrcpost.asp HTTP/1.0");
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.header("Accept"), "*/*");
    EXPECT_EQ(seen.header("Host"), web.host());
    EXPECT_FALSE(seen.hasHeader("User-Agent"));  // the POST has no agent name
    EXPECT_EQ(seen.body, "ltitle=%41&llrc=qor%5F12345");
}

TEST_F(HttpClientTest, PostAddressesFollowSplitUrl) {
    // With or without the scheme, in any letter case: host and path as SplitUrl cuts them.
    for (const std::string& url :
         {"http://" + web.host() + "/mpost/mp3down.asp",
          "HTTP://" + web.host() + "/mpost/mp3down.asp", web.host() + "/mpost/mp3down.asp"}) {
        const HttpReply reply = HttpPost(url, "t=1", ShortOptions());
        EXPECT_EQ(reply.body, "ok") << url;
        EXPECT_EQ(lastRequest().target, "/mpost/mp3down.asp") << url;
    }
    // Without a path SplitUrl finds no host: nothing is sent.
    const HttpReply noHost = HttpPost("http://" + web.host(), "t=1", ShortOptions());
    EXPECT_FALSE(noHost.complete);
    EXPECT_TRUE(noHost.body.empty());
}

TEST_F(HttpClientTest, PostRequestBytesOnTheWire) {
    // Announces Content-Length 5 but sends six body bytes, so the reply shows that the announced
    // length is what gets kept.
    RawCapture raw("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nthanks");
    const HttpReply reply =
        HttpPost("http://127.0.0.1:" + std::to_string(raw.port()) + "/mpost/lrcpost.asp", "a=1",
                 ShortOptions());
    const std::string bytes = raw.received();
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n") + 2), "POST /mpost/lrcpost.asp HTTP/1.0\r\n");
    EXPECT_NE(bytes.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("\r\nContent-Length: 3\r\n"), std::string::npos);
    // The request ends with the blank line and then the 3-byte body, matching its Content-Length
    // 3.
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "\r\n\r\na=1");
    EXPECT_EQ(reply.body, "thank");  // only the announced length
}

TEST_F(HttpClientTest, PostWithEmptyBodyDoesNotWaitForMore) {
    const HttpReply reply = HttpPost(web.url("/mpost/lrcpost.asp"), "", ShortOptions());
    EXPECT_TRUE(reply.complete) << reply.error;
    // Content-Length 0 is sent outright, so the server does not wait for a body that never comes.
    EXPECT_EQ(lastRequest().header("Content-Length"), "0");
}

TEST_F(HttpClientTest, PostToHttpsAddressGoesToThatHostOverTls) {
    // Answers nothing; the capture only records the bytes that arrive.
    RawCapture raw("");
    HttpOptions options = ShortOptions();
    options.totalTimeout = 1s;
    const HttpReply reply = HttpPost(
        "https://127.0.0.1:" + std::to_string(raw.port()) + "/mpost/lrcpost.asp", "a=1", options);
    const std::string bytes = raw.received();
    EXPECT_FALSE(reply.complete);  // no TLS server answers here
    ASSERT_FALSE(bytes.empty()) << "the request went to another host";
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x16);  // a TLS handshake record
}

TEST_F(HttpClientTest, GetAsksTheNetworkWithTheOldAgentName) {
    // Blanks and a trailing CRLF around the address are trimmed before the request is made.
    const HttpReply reply = HttpGet("  " + web.url("/soft/update.xml") + " \r\n", ShortOptions());
    EXPECT_TRUE(reply.complete) << reply.error;
    EXPECT_EQ(reply.body, "<tarsel><ver value=\"1\"/></tarsel>");

    const SeenRequest seen = lastRequest();
    // GET goes out as HTTP/1.1, unlike POST's 1.0, and carries both no-cache headers.
    EXPECT_EQ(seen.requestLine(), "GET /soft/update.xml HTTP/1.1");
    EXPECT_EQ(seen.header("User-Agent"), "Internet Explorer");
    EXPECT_EQ(seen.header("Cache-Control"), "no-cache");
    EXPECT_EQ(seen.header("Pragma"), "no-cache");
}

TEST_F(HttpClientTest, GetKeepsNoCookies) {
    const HttpReply reply = HttpGet(web.url("/set-cookie"), ShortOptions());
    EXPECT_EQ(reply.body, "landed");
    const auto seen = web.requests();
    // Exactly two requests: the redirect is followed once, and the second request has no Cookie
    // header even though the first reply set one.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].target, "/after-cookie");
    EXPECT_FALSE(seen[1].hasHeader("Cookie"));
}

TEST_F(HttpClientTest, GetReplyIsBinarySafeAndTextStopsAtNul) {
    const HttpReply reply = HttpGet(web.url("/binary"), ShortOptions());
    // body keeps all seven bytes, while text() stops at the NUL.
    EXPECT_EQ(reply.body, "abc\0def"s);
    EXPECT_EQ(reply.text(), "abc");
}

TEST_F(HttpClientTest, ErrorPagesAreRepliesToo) {
    const HttpReply reply = HttpGet(web.url("/missing"), ShortOptions());
    // A 404 still counts as complete, with its status and body kept, so callers must check status
    // themselves.
    EXPECT_TRUE(reply.complete);
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, "no such page");
}

TEST_F(HttpClientTest, GetEscapesBlanksInsideTheAddress) {
    HttpGet(web.url("/mpost/hot.asp?id=1 2"), ShortOptions());
    EXPECT_EQ(lastRequest().target, "/mpost/hot.asp?id=1%202");
}

TEST_F(HttpClientTest, OversizedReplyIsCutAndReported) {
    HttpOptions options = ShortOptions();
    // Caps the reply at 1000 bytes against the 100000 served. The reply is marked incomplete with
    // this error, and whatever body was kept stays within the cap.
    options.maxReplyBytes = 1000;
    const HttpReply reply = HttpGet(web.url("/big"), options);
    EXPECT_FALSE(reply.complete);
    EXPECT_EQ(reply.error, "reply too large");
    EXPECT_LE(reply.body.size(), 1000u);
}

TEST(HttpClient, OnlyWebAddressesAreFetched) {
    // A file address, an ftp address, text that is no address, and the empty string all fail with
    // no body.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "not a url", ""}) {
        const HttpReply reply = HttpGet(url, ShortOptions());
        EXPECT_FALSE(reply.complete) << url;
        EXPECT_TRUE(reply.body.empty()) << url;
    }
}

TEST(HttpClient, ServerThatNeverAnswersHitsTheTimeout) {
    // This test has no fixture, so it sets the localhost bypass itself.
    BypassProxiesForLocalhost();
    SilentListener silent;
    const std::string url =
        "http://127.0.0.1:" + std::to_string(silent.port()) + "/soft/update.xml";
    HttpOptions options = ShortOptions();
    options.totalTimeout = 300ms;
    // Both GET and POST go to a listener that never replies. Each must end near the 300 ms total
    // limit: at least 250 ms, and well under 3 s.
    for (const bool post : {false, true}) {
        const auto started = std::chrono::steady_clock::now();
        const HttpReply reply = post ? HttpPost(url, "a=1", options) : HttpGet(url, options);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_FALSE(reply.complete);
        EXPECT_TRUE(reply.body.empty());
        EXPECT_GE(took, 250ms);
        EXPECT_LT(took, 3s) << "the time-out did not end the request";
    }
}

TEST(HttpClient, UnreachablePortFailsWithoutWaitingForTheTimeout) {
    BypassProxiesForLocalhost();
    // Nothing listens on this port, so the connection is refused and both calls end well before
    // the 10-second connect limit.
    const std::string url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x";
    const auto started = std::chrono::steady_clock::now();
    const HttpReply get = HttpGet(url);  // production time-outs: 10 s to connect
    const HttpReply post = HttpPost(url, "a=1");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_FALSE(get.complete);
    EXPECT_FALSE(post.complete);
    EXPECT_TRUE(get.body.empty());
    EXPECT_TRUE(post.body.empty());
}

TEST(HttpClient, StopTokenAbandonsTheRequestAtOnce) {
    BypassProxiesForLocalhost();
    SilentListener silent;
    std::stop_source stop;
    HttpOptions options;  // production time-outs: only the stop can end this soon
    options.stop = stop.get_token();
    // Requests the stop from another thread after 100 ms, while HttpGet is still blocked on the
    // silent listener.
    std::thread stopper([&] {
        std::this_thread::sleep_for(100ms);
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const HttpReply reply =
        HttpGet("http://127.0.0.1:" + std::to_string(silent.port()) + "/", options);
    const auto took = std::chrono::steady_clock::now() - started;
    stopper.join();
    EXPECT_FALSE(reply.complete);
    // A stopped request reports the error "cancelled", which tells it apart from a time-out.
    EXPECT_EQ(reply.error, "cancelled");
    EXPECT_LT(took, 5s) << "the request waited for its time-out";
}
