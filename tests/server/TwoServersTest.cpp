// Two velmo-server processes on one PostgreSQL catalogue, as behind a load balancer: what
// one is told (a hit, a play, a lyric) the other knows at once, and a song indexed while
// both serve is found, played and counted through either.

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "core/net/ServerText.h"
#include "server/PgTestServer.h"
#include "server/ServerFixture.h"
#include "server/ServerProcess.h"
#include "support/TempDir.h"

namespace velmo::server::test {
namespace {

using nlohmann::json;

json GetJson(httplib::Client& client, const std::string& path) {
    const auto res = client.Get(path);
    if (!res || res->status != 200)
        return json{{"failed", path}};
    return json::parse(res->body);
}

TEST(TwoServers, ShareOnePostgresCatalogue) {
    PgTestServer& pg = SharedPgServer();
    ASSERT_TRUE(pg.error().empty()) << pg.error();
    const std::string db = pg.NewDatabase();
    velmo::test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "music");
    const std::string wav = TaggedWav(0.3, "Paper Lanterns", "Mira Holt", "Harbour Lights", false);
    dir.write("music/lanterns.wav", wav);

    ServerProcess one({"--db", db, "--listen", "127.0.0.1:0", "--quiet"});
    ServerProcess two({"--db", db, "--listen", "127.0.0.1:0", "--quiet", "--db-connections", "2"});
    const int portOne = one.ListeningPort();
    const int portTwo = two.ListeningPort();
    ASSERT_GT(portOne, 0);
    ASSERT_GT(portTwo, 0);
    httplib::Client first("127.0.0.1", portOne);
    httplib::Client second("127.0.0.1", portTwo);
    EXPECT_TRUE(GetJson(second, "/api/search?q=lanterns")["items"].empty());

    // Indexed while both serve.
    ServerProcess indexing({"--db", db, "index", dir.path() + "music"});
    EXPECT_EQ(indexing.Wait(), 0);

    const json found = GetJson(second, "/api/search?q=lanterns");
    ASSERT_EQ(found["items"].size(), 1u) << found.dump();
    const std::string key = found["items"][0]["key"];
    const json url = GetJson(second, "/api/url?key=" + key + "&kind=5");
    EXPECT_EQ(url["url"], "http://127.0.0.1:" + std::to_string(portTwo) + "/media/" + key);
    const auto media = second.Get("/media/" + key);
    ASSERT_TRUE(media);
    EXPECT_EQ(media->status, 200);
    EXPECT_TRUE(media->body == wav);

    // A hit through the first, a play through the second: both know both.
    EXPECT_EQ(first.Get("/mpost/hot.asp?id=" + key)->status, 200);
    const std::string report = "t=" + ServerFormValue("Paper Lanterns") +
                               "&s=&a=&b=128&u=" + ServerFormValue(url["url"].get<std::string>());
    EXPECT_EQ(
        second.Post("/mpost/mp3down.asp", report, "application/x-www-form-urlencoded")->status,
        200);
    for (httplib::Client* client : {&first, &second}) {
        const json song = GetJson(*client, "/api/songs/" + key);
        EXPECT_EQ(song["hits"], 1) << song.dump();
        EXPECT_EQ(song["plays"], 1) << song.dump();
    }
    // A lyric reported to one is offered by the other.
    const std::string lyric =
        "ltitle=" + ServerFormValue("夜航船") + "&lsinger=" + ServerFormValue("无名") +
        "&llrc=" + ServerFormValue("[00:01.00]船在夜里走\n[00:05.00]灯在水上漂\n");
    EXPECT_EQ(first.Post("/mpost/lrcpost.asp", lyric, "application/x-www-form-urlencoded")->status,
              200);
    EXPECT_EQ(GetJson(second, "/api/lyrics/search?title=%E5%A4%9C%E8%88%AA&mode=0")["items"].size(),
              1u);
    // The start page of either counts the song (nothing was cached before the index).
    EXPECT_NE(first.Get("/index_sh.asp")->body.find("共 1 首歌曲"), std::string::npos);

    EXPECT_EQ(one.StopWith(SIGTERM), 0);
    EXPECT_EQ(two.StopWith(SIGTERM), 0);
}

}  // namespace
}  // namespace velmo::server::test
