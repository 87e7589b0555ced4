// velmo-server over HTTP, as the player and the API's clients see it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "core/base/Text.h"
#include "core/net/ServerText.h"
#include "core/online/RandomMusicReply.h"
#include "core/online/SongLink.h"
#include "server/ServerFixture.h"
#include "server/StartPage.h"

namespace velmo::server::test {
namespace {

using nlohmann::json;

// Records a failure without aborting when the request fails, the status differs or the reply is
// not UTF-8 JSON. A failed request yields an empty json so the caller can go on, but json::parse
// throws on a body that is not JSON.
json GetJson(httplib::Client& client, const std::string& path, int expectedStatus = 200) {
    const auto res = client.Get(path);
    EXPECT_TRUE(res) << path;
    if (!res)
        return {};
    EXPECT_EQ(res->status, expectedStatus) << path << " " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    return json::parse(res->body);
}

// Percent-encodes UTF-8 text with httplib's query encoder, so Chinese characters, quotes and
// spaces arrive intact.
std::string Escaped(const std::string& utf8) {
    return httplib::detail::encode_query_param(utf8);
}

// Sorted, so comparisons ignore the order in which the server lists results.
std::vector<std::string> TitlesOf(const json& items) {
    std::vector<std::string> titles;
    for (const json& item : items)
        titles.push_back(item["title"]);
    std::sort(titles.begin(), titles.end());
    return titles;
}

TEST(Server, IndexReadsTagsSkipsWhatIsNotAudioAndRefreshes) {
    ServerFixture server;
    // Four WAV files are added and only the broken .mp3 is reported as skipped; the text file does
    // not appear in the report.
    EXPECT_EQ(server.firstIndex().added, 4);
    ASSERT_EQ(server.firstIndex().skipped.size(), 1u);
    EXPECT_NE(server.firstIndex().skipped[0].find("broken.mp3"), std::string::npos);

    // GB18030 tags read as the player reads them.
    const auto moon = server.store().SongById(server.IdOf("月光河"));
    ASSERT_TRUE(moon);
    EXPECT_EQ(moon->singer, "林小雨");
    EXPECT_EQ(moon->album, "夜曲集");
    EXPECT_EQ(moon->kind, SongKind::Wav);
    // The tone lasts 0.3 seconds, so the length must be 300 ms within 5 ms.
    EXPECT_NEAR(moon->lengthMs, 300, 5);

    // After one file is deleted, reindexing leaves the other three unchanged and drops the deleted
    // one, which search over HTTP then no longer finds.
    std::filesystem::remove(server.folder() + "d-rain.wav");
    const IndexReport again = IndexFolder(server.store(), server.folder());
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.unchanged, 3);
    EXPECT_EQ(again.removed, 1);
    EXPECT_EQ(GetJson(server.client(), "/api/search?q=copper")["total"], 0);
}

TEST(Server, SearchFindsChineseAndLatinWords) {
    ServerFixture server;
    struct Case {
        std::string query;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"光河", {"月光河"}},
        {"林小雨", {"月光河"}},
        {"河光", {}},  // the characters must stand in this order
        {"paper", {"Paper Lanterns"}},
        {"LANT", {"Paper Lanterns"}},  // the start of a word, any letter case
        {"harbour lanterns", {"Paper Lanterns"}},
        {"mira 月光", {}},  // every word must match
        {"tin", {"Copper Rain"}},
        {"\"OR*", {"Copper Rain"}},  // quotes and operators are only words: "Orchard"
        {"zz OR", {}},
    };
    for (const Case& c : cases) {
        // For each query, the sorted titles must match and total must equal their count.
        const json page = GetJson(server.client(), "/api/search?q=" + Escaped(c.query));
        EXPECT_EQ(TitlesOf(page["items"]), c.titles) << c.query;
        EXPECT_EQ(page["total"], c.titles.size()) << c.query;
    }
    const json item = GetJson(server.client(), "/api/search?q=" + Escaped("月光河"))["items"][0];
    // The key is the song's catalogue id written as a string.
    EXPECT_EQ(item["key"], std::to_string(server.IdOf("月光河")));
    EXPECT_EQ(item["singer"], "林小雨");
    EXPECT_EQ(item["album"], "夜曲集");
    EXPECT_EQ(item["kind"], 5);
    EXPECT_NEAR(item["speed"].get<int>(), 1411, 10);  // the average rate, tag included
    EXPECT_EQ(item["size"], "52 KB");
}

TEST(Server, SearchPagesByThirty) {
    ServerFixture server;
    // The 61 added titles all contain "echo" and the fixture's four do not, so echo matches 61
    // songs and the catalogue holds 65.
    for (int i = 0; i < 61; ++i) {
        SongRecord song;
        song.path = "/nowhere/echo" + std::to_string(i) + ".mp3";
        song.title = "Echo " + std::to_string(i);
        song.singer = "回声";
        song.kind = SongKind::Mp3;
        server.store().PutSong(song);
    }
    struct Case {
        std::string query;
        std::size_t items;
    };
    // At 30 per page, offset 60 of 61 matches leaves 1. The empty query pages over all 65, so
    // offset 60 leaves 5. limit=500 is cut to 100, which still returns all 61.
    const Case cases[] = {
        {"q=echo", 30},
        {"q=echo&offset=30", 30},
        {"q=echo&offset=60", 1},
        {"q=echo&offset=61", 0},
        {"q=echo&offset=1000", 0},
        {"q=echo&limit=500", 61},  // capped at 100
        {"q=&offset=60", 5},       // no words: the whole catalogue
    };
    for (const Case& c : cases) {
        const json page = GetJson(server.client(), "/api/search?" + c.query);
        EXPECT_EQ(page["items"].size(), c.items) << c.query;
        EXPECT_EQ(page["total"], c.query.starts_with("q=&") ? 65 : 61) << c.query;
        EXPECT_EQ(page["total_text"], c.query.starts_with("q=&") ? "65" : "61") << c.query;
    }
    // Newest first, pages that do not overlap.
    EXPECT_EQ(GetJson(server.client(), "/api/search?q=echo")["items"][0]["title"], "Echo 60");
    // The newest match is Echo 60 and skipping 30 lands on Echo 30, so the first two pages do not
    // overlap.
    EXPECT_EQ(GetJson(server.client(), "/api/search?q=echo&offset=30")["items"][0]["title"],
              "Echo 30");
    // A negative, non-numeric or exponent-form number is refused with 400 and an error field.
    for (const char* bad : {"offset=-1", "offset=x", "limit=1e3"})
        EXPECT_TRUE(GetJson(server.client(), std::string("/api/search?q=echo&") + bad, 400)
                        .contains("error"))
            << bad;
}

TEST(Server, SearchCountsMatchesUpToAThousandAndPagesOn) {
    ServerFixture server;
    // All 1001 inserts run in one transaction.
    server.store().InTransaction([&] {
        for (int i = 0; i < 1001; ++i) {
            SongRecord song;
            song.path = "/nowhere/echo" + std::to_string(i) + ".mp3";
            song.title = "Echo " + std::to_string(i);
            server.store().PutSong(song);
        }
    });
    const json first = GetJson(server.client(), "/api/search?q=echo");
    // Matches are counted only up to 1000, shown as "1000+". Offset 1000 still returns the 1001st
    // match, the oldest song, Echo 0.
    EXPECT_EQ(first["total"], 1000);
    EXPECT_EQ(first["total_text"], "1000+");
    EXPECT_EQ(first["items"].size(), 30u);
    const json last = GetJson(server.client(), "/api/search?q=echo&offset=1000");
    ASSERT_EQ(last["items"].size(), 1u);
    EXPECT_EQ(last["items"][0]["title"], "Echo 0");
    // The empty query reports the exact song count: 1001 added plus the fixture's 4.
    EXPECT_EQ(GetJson(server.client(), "/api/search?q=")["total"], 1005);  // exact
}

TEST(Server, StartPageIsKeptForASecond) {
    ServerFixture server;
    // The first request builds the page and caches it.
    const std::string before = server.client().Get("/index_sh.asp")->body;
    const std::string id = std::to_string(server.IdOf("Copper Rain"));
    // Three hits make Copper Rain the hottest song, yet within kKeepFor the cached page comes back
    // unchanged.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(server.client().Get("/mpost/hot.asp?id=" + id)->status, 200);
    EXPECT_EQ(server.client().Get("/index_sh.asp")->body, before);
    // After the keep time plus a margin the page is rebuilt. Searching from the "热门歌曲" heading
    // checks the order inside the hot list only.
    std::this_thread::sleep_for(StartPageCache::kKeepFor + std::chrono::milliseconds(100));
    const std::string after = server.client().Get("/index_sh.asp")->body;
    const std::size_t hot = after.find("热门歌曲");
    EXPECT_LT(after.find("Copper Rain", hot), after.find("月光河", hot));
    // Another host name gets its own page, with links to that host.
    const auto other = server.client().Get("/index_sh.asp", {{"Host", "music.example:8080"}});
    // The page is built per Host header, since its links carry that host.
    EXPECT_NE(other->body, after);
}

TEST(Server, StreamAddressesAndSongsByKey) {
    ServerFixture server;
    const std::int64_t id = server.IdOf("Paper Lanterns");
    // The stream address is built from the host the client connected to, followed by /media/ and
    // the song id.
    const json url = GetJson(server.client(), "/api/url?key=" + std::to_string(id) + "&kind=5");
    EXPECT_EQ(url["url"], "http://" + server.host() + "/media/" + std::to_string(id));
    GetJson(server.client(), "/api/url?key=99999&kind=1", 404);
    // A key that is not a number is answered like an unknown one, with 404.
    GetJson(server.client(), "/api/url?key=../../etc/passwd", 404);
    const json song = GetJson(server.client(), "/api/songs/" + std::to_string(id));
    EXPECT_EQ(song["title"], "Paper Lanterns");
    EXPECT_EQ(song["hits"], 0);
    GetJson(server.client(), "/api/songs/99999", 404);
}

TEST(Server, RandomListHoldsCatalogueSongLinks) {
    ServerFixture server;
    // Asks for three random songs; each link must decode to a stored song whose title, singer and
    // address agree with it.
    const auto res = server.client().Get("/mpost/rndmusic.asp?n=3");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const std::vector<std::string> links = RandomMusicLinks(res->body);
    ASSERT_EQ(links.size(), 3u);
    std::set<std::string> ids;
    for (const std::string& link : links) {
        const SongLink song = ParseSongLink(link);
        ids.insert(song.id);
        const auto stored = server.store().SongById(std::stoll(song.id));
        ASSERT_TRUE(stored) << link;
        EXPECT_EQ(song.title, stored->title);
        EXPECT_EQ(song.artist, stored->singer);
        EXPECT_EQ(song.address, "http://" + server.host() + "/media/" + song.id);
        EXPECT_EQ(song.type, SongLinkType::Add);
    }
    EXPECT_EQ(ids.size(), 3u) << "a song twice in one list";
    // Without n the list holds four links, every song of this catalogue; a non-numeric n gets 400.
    EXPECT_EQ(RandomMusicLinks(server.client().Get("/mpost/rndmusic.asp")->body).size(), 4u);
    EXPECT_EQ(server.client().Get("/mpost/rndmusic.asp?n=x")->status, 400);
}

TEST(Server, HitsAndPlaysAreCounted) {
    ServerFixture server;
    // Two hits on a real id are counted. An unknown id gets 404 and a non-numeric one 400, and
    // neither is counted.
    const std::string id = std::to_string(server.IdOf("山间小路"));
    EXPECT_EQ(server.client().Get("/mpost/hot.asp?id=" + id)->status, 200);
    EXPECT_EQ(server.client().Get("/mpost/hot.asp?id=" + id)->status, 200);
    EXPECT_EQ(server.client().Get("/mpost/hot.asp?id=424242")->status, 404);
    EXPECT_EQ(server.client().Get("/mpost/hot.asp?id=abc")->status, 400);

    // The body exactly as the player builds it: GB18030 text, every other byte escaped.
    const std::string body = "t=" + ServerFormValue("山间小路") + "&s=" + ServerFormValue("陈远") +
                             "&a=" + ServerFormValue("行走") + "&b=128&u=" +
                             ServerFormValue("http://" + server.host() + "/media/" + id);
    // The u field is this server's /media/ address, which ties the play report to the song.
    const auto res =
        server.client().Post("/mpost/mp3down.asp", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // A report of a stream that is not ours is kept but counts no song.
    server.client().Post("/mpost/mp3down.asp", "t=x&s=y&a=&b=0&u=http%3A%2F%2Felsewhere%2Fa.mp3",
                         "application/x-www-form-urlencoded");
    // The song has two hits and one play, but PlayCount is 2 because the report about another
    // server's stream is stored as well.
    const json song = GetJson(server.client(), "/api/songs/" + id);
    EXPECT_EQ(song["hits"], 2);
    EXPECT_EQ(song["plays"], 1);
    EXPECT_EQ(server.store().PlayCount(), 2);
    // The hot list on the start page leads with it.
    const std::string page = server.client().Get("/index_sh.asp")->body;
    // The start page is first requested here, so its hot list already includes these counts.
    EXPECT_LT(page.find("山间小路"), page.find("月光河"));
}

TEST(Server, LyricReportsServeTheLyricApiWhenTheCatalogueHasNone) {
    ServerFixture server;
    // Posts a lyric report in the player's form encoding and returns the HTTP status.
    auto post = [&](const std::string& title, const std::string& singer, const std::string& lyric) {
        const std::string body = "ltitle=" + ServerFormValue(title) +
                                 "&lsinger=" + ServerFormValue(singer) +
                                 "&llrc=" + ServerFormValue(lyric);
        return server.client()
            .Post("/mpost/lrcpost.asp", body, "application/x-www-form-urlencoded")
            ->status;
    };
    EXPECT_EQ(post("夜航船", "无名", "[00:01.00]船在夜里走\n[00:05.00]灯在水上漂\n"), 200);
    EXPECT_EQ(post("空白", "无名", "qor_12345"), 200);  // "no lyric" is not kept
    // This report is for a title that already has a .lrc beside its file.
    EXPECT_EQ(post("月光河", "林小雨", "[00:01.00]a reported text that loses to the file\n"), 200);

    const json reported = GetJson(server.client(), "/api/lyrics/search?title=" + Escaped("夜航船") +
                                                       "&singer=" + Escaped("无名") + "&mode=0");
    ASSERT_EQ(reported["items"].size(), 1u);
    const json lyric = GetJson(
        server.client(), "/api/lyrics/" + std::to_string(reported["items"][0]["id"].get<int>()));
    // Line ends posted as \n come back as \r\n.
    EXPECT_EQ(lyric["lyric"], "[00:01.00]船在夜里走\r\n[00:05.00]灯在水上漂\r\n");

    EXPECT_TRUE(
        GetJson(server.client(), "/api/lyrics/search?title=" + Escaped("空白") + "&mode=0")["items"]
            .empty());

    // The catalogue's own lyric (the .lrc beside the file) comes before the report.
    const json own = GetJson(server.client(), "/api/lyrics/search?title=" + Escaped("月光") +
                                                  "&singer=" + Escaped("林小雨") + "&mode=0");
    // Only one item comes back, even though a report with the same title and singer was also
    // posted: the .lrc lyric, carrying the album from the catalogue.
    ASSERT_EQ(own["items"].size(), 1u);
    EXPECT_EQ(own["items"][0]["album"], "夜曲集");
    EXPECT_EQ(GetJson(server.client(),
                      "/api/lyrics/" + std::to_string(own["items"][0]["id"].get<int>()))["lyric"],
              "[00:01.00]月光落进河里\r\n[00:02.00]桥下的灯\r\n");

    // Mode 0 needs both; mode 1 takes any word.
    const std::string loose =
        "/api/lyrics/search?title=" + Escaped("月光河") + "&singer=" + Escaped("别人");
    // Singer 别人 fails mode 0, which needs title and singer to match. Mode 1 finds the song by its
    // title alone, and any other mode gets 400.
    EXPECT_TRUE(GetJson(server.client(), loose + "&mode=0")["items"].empty());
    EXPECT_EQ(GetJson(server.client(), loose + "&mode=1")["items"].size(), 1u);
    GetJson(server.client(), loose + "&mode=2", 400);
    GetJson(server.client(), "/api/lyrics/987654", 404);
}

TEST(Server, UpdateDescriptionNamesVersionAndFile) {
    ServerFixture server;
    // The version and file address are the ones given in the fixture's ServerOptions.
    const auto res = server.client().Get("/soft/update.xml");
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("<tarsel>"), std::string::npos);
    EXPECT_NE(res->body.find("<ver value=\"331203\"/>"), std::string::npos);
    EXPECT_NE(res->body.find("<file value=\"http://example.invalid/up.exe\"/>"), std::string::npos);
}

TEST(Server, MediaAnswersRanges) {
    ServerFixture server;
    const std::string path = "/media/" + std::to_string(server.IdOf("Copper Rain"));
    // Expected bodies are cut from the file as written on disk, tag chunk included.
    std::ifstream in(server.folder() + "d-rain.wav", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string size = std::to_string(file.size());
    struct Case {
        const char* range;
        int status;
        std::string body;
        std::string contentRange;
    };
    // bytes=-16 asks for the last 16 bytes, and bytes=50000- relies on the file being over 50000
    // bytes. A start past the end gets 416 with only the size in Content-Range.
    const Case cases[] = {
        {"", 200, file, ""},
        {"bytes=0-0", 206, file.substr(0, 1), "bytes 0-0/" + size},
        {"bytes=1000-1099", 206, file.substr(1000, 100), "bytes 1000-1099/" + size},
        {"bytes=-16", 206, file.substr(file.size() - 16),
         "bytes " + std::to_string(file.size() - 16) + "-" + std::to_string(file.size() - 1) + "/" +
             size},
        {"bytes=50000-", 206, file.substr(50000),
         "bytes 50000-" + std::to_string(file.size() - 1) + "/" + size},
        {"bytes=999999-", 416, "", "bytes */" + size},
    };
    for (const Case& c : cases) {
        httplib::Headers headers;
        // An empty range string sends no Range header; the whole file is expected, with no
        // Content-Range.
        if (*c.range)
            headers.emplace("Range", c.range);
        const auto res = server.client().Get(path, headers);
        ASSERT_TRUE(res) << c.range;
        EXPECT_EQ(res->status, c.status) << c.range;
        EXPECT_TRUE(res->body == c.body) << c.range;
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range;
        // A 416 reply is not checked for a content type.
        if (c.status != 416) {
            EXPECT_EQ(res->get_header_value("Content-Type"), "audio/wav");
        }
    }
}

TEST(Server, RefusesWhatItShouldNotServeOrStore) {
    ServerFixture server;
    // All of these get 404: path traversal plain or percent-encoded, a non-numeric or unknown id,
    // the database file, and a music file by its folder path.
    for (const char* path : {"/media/../../etc/passwd", "/media/%2e%2e%2fcatalogue.db",
                             "/media/abc", "/media/424242", "/catalogue.db", "/music/a-moon.wav"}) {
        const auto res = server.client().Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    const std::string form = "application/x-www-form-urlencoded";
    // A lyric field of 70 KiB is refused with 413.
    const std::string huge = "ltitle=x&lsinger=y&llrc=" + std::string(70 * 1024, 'a');
    EXPECT_EQ(server.client().Post("/mpost/lrcpost.asp", huge, form)->status, 413);
    // Bad percent escapes and bytes that are not UTF-8 get 400 from both form endpoints.
    for (const char* body : {"ltitle=%ZZ&lsinger=a&llrc=b", "t=%FF%FE&s=a", "t=ok&u=%"}) {
        EXPECT_EQ(server.client().Post("/mpost/lrcpost.asp", body, form)->status, 400) << body;
        EXPECT_EQ(server.client().Post("/mpost/mp3down.asp", body, form)->status, 400) << body;
    }
    // None of the refused reports stored a play.
    EXPECT_EQ(server.store().PlayCount(), 0);
}

TEST(Server, StartPageLinksDecodeToCatalogueSongs) {
    ServerFixture server;
    // "/" answers with a redirect to the start page, so redirects must be followed.
    server.client().set_follow_location(true);
    const auto res = server.client().Get("/");  // the home address leads to the start page
    ASSERT_TRUE(res);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const std::regex href("href=\"(velmo://[^\"]+)\"");
    int songLinks = 0;
    int searchLinks = 0;
    std::set<std::string> titles;
    for (auto it = std::sregex_iterator(res->body.begin(), res->body.end(), href);
         it != std::sregex_iterator(); ++it) {
        const std::string link = (*it)[1];
        const SongLink song = ParseSongLink(link);
        if (song.type == SongLinkType::Search) {
            ++searchLinks;
            EXPECT_FALSE(server.store().Search(SearchKeywordOf(link), 0, 30).items.empty()) << link;
            continue;
        }
        ASSERT_TRUE(song.type == SongLinkType::Play || song.type == SongLinkType::Add) << link;
        ++songLinks;
        const auto stored = server.store().SongById(std::stoll(song.id));
        ASSERT_TRUE(stored) << link;
        EXPECT_EQ(song.title, stored->title);
        EXPECT_EQ(song.artist, stored->singer);
        EXPECT_EQ(song.address, "http://" + server.host() + "/media/" + song.id);
        titles.insert(song.title);
    }
    // Two lists of four songs with two links each make 2 × 4 × 2 = 16.
    EXPECT_EQ(songLinks, 16);  // play and add, in the hot and the newest list
    EXPECT_GE(searchLinks, 4);
    EXPECT_TRUE(titles.count("月光河"));  // GB18030 tags come out as UTF-8 text in the link
}

}  // namespace
}  // namespace velmo::server::test
