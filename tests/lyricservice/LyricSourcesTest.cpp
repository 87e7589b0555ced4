// The two lyric sources against local servers speaking their APIs, and the track report:
// what is asked, how replies are read, and which answers count as "nothing" and which as
// failures.

#include <gtest/gtest.h>

#include <atomic>

#include "core/lyricservice/LrclibSource.h"
#include "core/lyricservice/LyricHttp.h"
#include "core/lyricservice/LyricLookup.h"
#include "core/lyricservice/ServerLyricSource.h"
#include "lyricservice/FakeLyricSource.h"
#include "net/LocalServers.h"
#include "support/QuickHttp.h"

namespace velmo {
namespace {

using test::TestHttpServer;

// Two short limits of 1000 and 1500 ms, so the cases against silent or absent servers end quickly.
HttpOptions Quick() {
    using std::chrono::milliseconds;
    return test::QuickHttp(milliseconds(1000), milliseconds(1500));
}

// Record 1 has both synced and plain lyrics, record 2 only plain, and record 3 is instrumental
// with neither. The last record has no id. The search route returns this array whatever the query.
constexpr char kRecords[] = R"([
  {"id":1,"trackName":"月光","artistName":"林","albumName":"夜","duration":201.0,"instrumental":false,
   "plainLyrics":"plain one","syncedLyrics":"[00:01.00]synced one"},
  {"id":2,"trackName":"月光","artistName":"林","albumName":null,"duration":200,"instrumental":false,
   "plainLyrics":"plain only","syncedLyrics":null},
  {"id":3,"trackName":"月光","artistName":"林","duration":200,"instrumental":true,
   "plainLyrics":null,"syncedLyrics":null},
  {"trackName":"no id"}
])";

class LrclibSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::BypassProxiesForLocalhost();
        server_.server().Get("/api/search", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kRecords, "application/json");
        });
        // Track "broken" gets cut-off JSON, "down" gets a 500, and any duration other than 200
        // gets a 404. Anything else gets a record whose synced lyric is empty and whose plain
        // lyric holds a time tag.
        server_.server().Get("/api/get", [this](const httplib::Request& req,
                                                httplib::Response& res) {
            if (req.get_param_value("track_name") == "broken")
                res.set_content("{\"id\":", "application/json");
            else if (req.get_param_value("track_name") == "down")
                res.status = 500;
            else if (req.get_param_value("duration") != "200")
                res.status = 404;
            else
                res.set_content(
                    R"({"id":9,"trackName":"t","syncedLyrics":"","plainLyrics":"[00:02.00]got"})",
                    "application/json");
            (void)this;
        });
        server_.server().Get(
            R"(/api/get/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
                // matches[1] is the id captured by the route pattern. Only 3 exists, as an
                // instrumental record that still carries plain text.
                if (req.matches[1] == "3")
                    res.set_content(R"({"id":3,"instrumental":true,"plainLyrics":"[00:01.00]hum"})",
                                    "application/json");
                else
                    res.status = 404;
            });
        server_.start();
    }
    // The trailing slash on the base address must not double up in the request paths checked
    // below; the true argument enables the source.
    LrclibSource Source() { return LrclibSource("http://" + server_.host() + "/", true, Quick()); }
    TestHttpServer server_;
};

TEST_F(LrclibSourceTest, SearchSendsTheFieldsOfEachModeAndReadsTheRecords) {
    LrclibSource source = Source();
    // Mode 0 sends track and artist as separate fields. Mode 1 below sends both, joined by a
    // space, in one q field. UTF-8 bytes are percent-encoded and the space becomes %20.
    SourceSearch strict = source.Search("月光", "林 一", 0, {});
    ASSERT_FALSE(strict.failed());
    ASSERT_EQ(strict.hits.size(), 3u);  // the record without an id is left out
    // Synced text wins over plain when a record has both.
    EXPECT_EQ(strict.hits[0].lyric, "[00:01.00]synced one");
    EXPECT_EQ(strict.hits[1].lyric, "plain only");
    EXPECT_EQ(strict.hits[2].lyric, "");  // instrumental
    EXPECT_EQ(strict.hits[0].album, "夜");
    EXPECT_EQ(strict.hits[1].album, "");

    source.Search("月光", "林", 1, {});
    const auto seen = server_.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target,
              "/api/search?track_name=%E6%9C%88%E5%85%89&artist_name=%E6%9E%97%20%E4%B8%80");
    EXPECT_EQ(seen[1].target, "/api/search?q=%E6%9C%88%E5%85%89%20%E6%9E%97");
    EXPECT_EQ(seen[0].header("User-Agent"), LyricUserAgent());
    EXPECT_TRUE(LyricUserAgent().starts_with("Velmo v"));
}

// A 404 counts as an answer with no lyric, while a server error or unreadable JSON counts as a
// failure. The first row also shows an empty synced lyric falling back to the plain one.
TEST_F(LrclibSourceTest, GetWithDurationTellsNothingFromFailure) {
    LrclibSource source = Source();
    struct Case {
        const char* title;
        int lengthMs;
        SourceAnswer answer;
        const char* text;
    } cases[] = {
        {"t", 199'600, SourceAnswer::Answered, "[00:02.00]got"},  // rounded to 200 s; plain kept
        {"t", 190'000, SourceAnswer::Answered, ""},               // 404: no such track
        {"down", 200'000, SourceAnswer::Failed, ""},
        {"broken", 200'000, SourceAnswer::Failed, ""},
    };
    for (const Case& c : cases) {
        // 199600 ms is rounded to 200 s, which the server accepts; 190000 ms becomes 190 and draws
        // the 404.
        std::optional<SourceLyric> got = source.Match({c.title, "a", "al", c.lengthMs}, {});
        ASSERT_TRUE(got) << c.title;
        EXPECT_EQ(got->answer, c.answer) << c.title << " " << c.lengthMs;
        EXPECT_EQ(got->text, c.text) << c.title;
    }
    // The first request shows the order of the query fields and the rounded duration.
    EXPECT_EQ(server_.requests()[0].target,
              "/api/get?track_name=t&artist_name=a&album_name=al&duration=200");
    EXPECT_FALSE(source.Match({"t", "a", "", 0}, {}));  // unknown length: search instead

    EXPECT_EQ(source.Download(3, {}).text, "");  // instrumental
    // Id 4 is unknown to the server; its 404 is an answer, not a failure.
    EXPECT_EQ(source.Download(4, {}).answer, SourceAnswer::Answered);
}

// One address accepts connections and never replies, so calls run into the time limits; the other
// has nothing listening, so the connection is refused. Both sources must report either case as a
// failure.
TEST(LyricSources, TimeOutAndNoServerAreFailures) {
    test::BypassProxiesForLocalhost();
    test::SilentListener silent;
    const std::string hangs = "127.0.0.1:" + std::to_string(silent.port());
    const std::string refused = "127.0.0.1:" + std::to_string(test::UnusedPort());
    for (const std::string& host : {hangs, refused}) {
        LrclibSource lrclib("http://" + host, true, Quick());
        EXPECT_TRUE(lrclib.Search("a", "b", 0, {}).failed()) << host;
        auto reachable = std::make_shared<std::atomic<bool>>(true);
        ServerLyricSource server(host, reachable, Quick());
        EXPECT_TRUE(server.Download(1, {}).failed()) << host;
    }
    // A source built with false stays disabled even though it has an address.
    EXPECT_FALSE(LrclibSource("http://x", false).Enabled());
}

TEST(LyricSources, LrclibAddressFromEnvironmentSettingOrDefault) {
    // The first argument is the environment value and may be null. With no environment value and
    // an empty setting, the built-in default address is used.
    EXPECT_EQ(ResolveLrclibUrl(nullptr, ""), "https://lrclib.net");
    // An empty environment value falls back to the setting, which is trimmed and loses its
    // trailing slash. A set environment value wins over the setting, and its trailing slash is
    // dropped too.
    EXPECT_EQ(ResolveLrclibUrl("", " http://mirror/ "), "http://mirror");
    EXPECT_EQ(ResolveLrclibUrl("http://127.0.0.1:9/", "http://mirror"), "http://127.0.0.1:9");
    // "off" gives an empty address, and a setting of "OFF" leads to a disabled source.
    EXPECT_EQ(ResolveLrclibUrl("off", "http://mirror"), "");
    EXPECT_FALSE(LrclibSource(ResolveLrclibUrl(nullptr, "OFF"), true).Enabled());
}

// In search mode 0 the server returns one record with an id and one without, and in mode 1 an
// empty list. Downloads: id 12 has a lyric, 13 draws a 503, 14 carries a 20000-byte lyric, and any
// other id gets a 404.
TEST(LyricSources, ProductServerSearchAndDownload) {
    test::BypassProxiesForLocalhost();
    TestHttpServer web;
    web.server().Get("/api/lyrics/search", [](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("title") == "bad")
            res.set_content(R"({"items":"x"})", "application/json");
        else if (req.get_param_value("mode") == "0")
            res.set_content(
                R"({"items":[{"id":12,"title":"歌","singer":"人","album":"集"},{"title":"no id"}]})",
                "application/json");
        else
            res.set_content(R"({"items":[]})", "application/json");
    });
    web.server().Get(
        R"(/api/lyrics/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            if (req.matches[1] == "12")
                res.set_content(R"({"id":12,"lyric":"[00:01.00]一\r\n"})", "application/json");
            else if (req.matches[1] == "13")
                res.status = 503;
            else if (req.matches[1] == "14")
                res.set_content(R"({"id":14,"lyric":")" + std::string(20000, 'x') + R"("})",
                                "application/json");
            else
                res.status = 404;
        });
    web.start();
    // The source reads this shared flag live, so flipping it turns the source on without
    // rebuilding it.
    auto reachable = std::make_shared<std::atomic<bool>>(false);
    ServerLyricSource source(web.host(), reachable, Quick());
    EXPECT_FALSE(source.Enabled());  // until the server is known to be there
    reachable->store(true);
    EXPECT_TRUE(source.Enabled());

    SourceSearch strict = source.Search("歌", "人", 0, {});
    ASSERT_FALSE(strict.failed());
    ASSERT_EQ(strict.hits.size(), 1u);
    EXPECT_EQ(strict.hits[0].sourceId, 12);
    EXPECT_EQ(strict.hits[0].album, "集");
    SourceSearch loose = source.Search("歌", "人", 1, {});
    EXPECT_FALSE(loose.failed());
    // An empty list from mode 1 is still an answer, not a failure.
    EXPECT_TRUE(loose.hits.empty());
    // An items field holding a string instead of an array makes the reply unreadable, which counts
    // as a failure.
    EXPECT_TRUE(source.Search("bad", "", 0, {}).failed());
    EXPECT_EQ(web.requests()[0].target,
              "/api/lyrics/search?title=%E6%AD%8C&singer=%E4%BA%BA&mode=0");

    EXPECT_EQ(source.Download(12, {}).text, "[00:01.00]一\r\n");
    // A 404 for an unknown id is an answer with no lyric, while the 503 for id 13 is a failure.
    const SourceLyric missing = source.Download(99, {});
    EXPECT_FALSE(missing.failed());
    EXPECT_EQ(missing.text, "");
    EXPECT_TRUE(source.Download(13, {}).failed());
    EXPECT_EQ(source.Download(14, {}).text.size(), 20000u) << "long lyrics arrive whole";
}

// With no service and no lyric files beside the track, the lookup ends with no lyric. The report
// goes out only once serverReachable is set, and its body carries the mark used for short lyrics.
TEST(LyricReport, PostedOnlyWhileTheServerIsReachable) {
    test::BypassProxiesForLocalhost();
    TestHttpServer web;
    web.server().Post("/mpost/lrcpost.asp", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    web.start();
    LookupRequest request = test::Track("/nowhere/t.mp3", "t", "s", "");
    request.reportUrl = web.url("/mpost/lrcpost.asp");
    request.limits = Quick();
    // Before serverReachable is set, this run posts nothing.
    RunLyricLookup(request, nullptr, {});
    EXPECT_TRUE(web.requests().empty());
    request.serverReachable = true;
    RunLyricLookup(request, nullptr, {});
    ASSERT_EQ(web.requests().size(), 1u);
    EXPECT_EQ(web.requests()[0].body, "ltitle=t&lsinger=s&llrc=qor%5F12345");
}

}  // namespace
}  // namespace velmo
