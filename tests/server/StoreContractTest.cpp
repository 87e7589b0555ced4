// What every catalogue store must do, run against each: the embedded SQLite file and a
// real PostgreSQL server started for the test program. Both must give the same results in
// the same order for the same catalogue.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>

#include "server/CatalogueStore.h"
#include "server/PgStore.h"
#include "server/PgTestServer.h"
#include "support/TempDir.h"

namespace velmo::server::test {
namespace {

// Selects the backend that each parameterized test runs on.
enum class StoreKind { Sqlite, Postgresql };

// SQLite opens a file in the test's temporary directory. PostgreSQL gets a fresh database on the
// shared server; if that server failed to start, its error is thrown, so the test fails with that
// message.
std::unique_ptr<CatalogueStore> MakeStore(StoreKind kind, const velmo::test::TempDir& dir) {
    if (kind == StoreKind::Sqlite)
        return OpenCatalogue(dir.file("catalogue.db"));
    PgTestServer& server = SharedPgServer();
    if (!server.error().empty())
        throw std::runtime_error(server.error());
    // A search looks at the newest 100 songs before the word index, so that the test
    // catalogues reach both ways (the server looks at 20 000).
    return std::make_unique<PgStore>(server.NewDatabase(), 4, 100);
}

// Every field besides path and words is fixed, so field checks and the parity comparison see the
// same values in both stores.
SongRecord Song(const std::string& path, const std::string& title, const std::string& singer = "",
                const std::string& album = "") {
    SongRecord song;
    song.path = path;
    song.title = title;
    song.singer = singer;
    song.album = album;
    song.sizeBytes = 1000;
    song.modified = 42;
    song.bitrateKbps = 128;
    song.lengthMs = 61000;
    song.kind = SongKind::Mp3;
    return song;
}

// Keeps the store's order, since these tests check ordering.
std::vector<std::string> TitlesOf(const std::vector<SongRecord>& songs) {
    std::vector<std::string> titles;
    for (const SongRecord& song : songs)
        titles.push_back(song.title);
    return titles;
}

class StoreContract : public ::testing::TestWithParam<StoreKind> {
  protected:
    // Runs once for each parameter, so every test starts from its own empty store.
    void SetUp() override { store_ = MakeStore(GetParam(), dir_); }
    CatalogueStore& store() { return *store_; }
    std::int64_t Put(const std::string& title, const std::string& singer = "",
                     const std::string& album = "") {
        // The path is derived from the title, so putting the same title twice updates one song
        // instead of adding another.
        return store_->PutSong(Song("/music/" + title + ".mp3", title, singer, album));
    }

    velmo::test::TempDir dir_;
    std::unique_ptr<CatalogueStore> store_;
};

TEST_P(StoreContract, SongsComeAndGoWithTheirCounts) {
    const std::int64_t a = Put("Alpha", "Ann", "First");
    const std::int64_t b = Put("Beta");
    const std::int64_t c = Put("Gamma");
    // Ids grow with each song put.
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(store().SongCount(), 3);
    const auto alpha = store().SongById(a);
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->path, "/music/Alpha.mp3");
    EXPECT_EQ(alpha->singer, "Ann");
    EXPECT_EQ(alpha->album, "First");
    EXPECT_EQ(alpha->sizeBytes, 1000);
    EXPECT_EQ(alpha->modified, 42);
    EXPECT_EQ(alpha->bitrateKbps, 128);
    EXPECT_EQ(alpha->lengthMs, 61000);
    EXPECT_EQ(alpha->kind, SongKind::Mp3);
    EXPECT_EQ(store().SongByPath("/music/Alpha.mp3")->id, a);
    EXPECT_FALSE(store().SongByPath("/music/none.mp3"));
    EXPECT_FALSE(store().SongById(999999));

    // CountHit returns whether a song with that id exists.
    EXPECT_TRUE(store().CountHit(b));
    EXPECT_TRUE(store().CountHit(b));
    EXPECT_FALSE(store().CountHit(999999));
    store().AddPlay(PlayReport{"Beta", "", "", 128, "http://h/media/2"}, b);
    // A report tied to no song still counts toward PlayCount.
    store().AddPlay(PlayReport{"Elsewhere", "x", "y", 0, "http://elsewhere/a.mp3"}, std::nullopt);
    EXPECT_EQ(store().PlayCount(), 2);

    // The same path again is the same song: its id and counts stay, its words change.
    EXPECT_EQ(store().PutSong(Song("/music/Beta.mp3", "Delta")), b);
    const auto delta = store().SongById(b);
    EXPECT_EQ(delta->title, "Delta");
    EXPECT_EQ(delta->hits, 2);
    EXPECT_EQ(delta->plays, 1);
    EXPECT_EQ(store().SongCount(), 3);
    EXPECT_EQ(TitlesOf(store().Search("delta", 0, 30).items), std::vector<std::string>{"Delta"});
    EXPECT_TRUE(store().Search("beta", 0, 30).items.empty());

    // Removing a path that is not stored is no error.
    store().RemoveSongByPath("/music/Alpha.mp3");
    store().RemoveSongByPath("/music/none.mp3");
    EXPECT_FALSE(store().SongById(a));
    EXPECT_EQ(store().SongCount(), 2);

    // A transaction that fails keeps nothing, the count included.
    EXPECT_THROW(store().InTransaction([&] {
        Put("Epsilon");
        store().RemoveSongByPath("/music/Gamma.mp3");
        throw StoreError("stop");
    }),
                 StoreError);
    EXPECT_FALSE(store().SongByPath("/music/Epsilon.mp3"));
    EXPECT_TRUE(store().SongById(c));
    EXPECT_EQ(store().SongCount(), 2);
    store().InTransaction([&] { Put("Epsilon"); });
    EXPECT_EQ(store().SongCount(), 3);
}

TEST_P(StoreContract, SearchFindsWordsAsTheIndexKeepsThem) {
    // Six songs are put oldest first, so the expected lists show them in reverse.
    Put("月光河", "林小雨", "夜曲集");
    Put("Paper Lanterns", "Mira Holt", "Harbour Lights");
    Put("晚安，城市", "Ada Vance & 林小雨", "Quiet Machines");
    Put("Café Noir", "Élodie", "Été");
    Put("Copper Rain", "The Tin Orchard", "Small Weather");
    Put("月光", "陈远", "行走");
    struct Case {
        std::string query;
        std::vector<std::string> titles;  // newest first
    };
    const Case cases[] = {
        {"光河", {"月光河"}},
        {"河光", {}},  // the characters must stand in this order
        {"月光", {"月光", "月光河"}},
        {"林小雨", {"晚安，城市", "月光河"}},
        {"lant", {"Paper Lanterns"}},
        {"LANTERNS paper", {"Paper Lanterns"}},
        {"anterns", {}},  // words match from their start
        {"cafe", {"Café Noir"}},
        {"ÉTÉ élo", {"Café Noir"}},  // accents and letter case ignored
        {"安，城", {"晚安，城市"}},
        {"mira 月光", {}},           // every word must match
        {"\"OR*", {"Copper Rain"}},  // quotes and operators are only words: "Orchard"
        {"it's a\\b ' & | :*", {}},
        {"，。!!", {}},
        {"", {"月光", "Copper Rain", "Café Noir", "晚安，城市", "Paper Lanterns", "月光河"}},
    };
    for (const Case& c : cases) {
        const SearchPage page = store().Search(c.query, 0, 30);
        EXPECT_EQ(TitlesOf(page.items), c.titles) << c.query;
        EXPECT_EQ(page.total, static_cast<std::int64_t>(c.titles.size())) << c.query;
        EXPECT_FALSE(page.more) << c.query;
    }
    // Offset 4 of the six leaves the two oldest.
    EXPECT_EQ(TitlesOf(store().Search("", 4, 30).items),
              (std::vector<std::string>{"Paper Lanterns", "月光河"}));
    // 月光 matches two songs: offset 1 with limit 1 gives the older one, offset 2 gives nothing.
    EXPECT_EQ(TitlesOf(store().Search("月光", 1, 1).items), std::vector<std::string>{"月光河"});
    EXPECT_TRUE(store().Search("月光", 2, 30).items.empty());
}

TEST_P(StoreContract, SearchCountsMatchesOnlyUpToAThousand) {
    // 2101 songs are put in one transaction.
    store().InTransaction([&] {
        for (int i = 0; i < 2100; ++i)
            Put("Echo " + std::to_string(i));
        Put("Solo");
    });
    const SearchPage common = store().Search("echo", 0, 30);
    // The total stops at kCountedMatches while more says further matches exist; the rare word
    // below is counted exactly, with more false.
    EXPECT_EQ(common.total, kCountedMatches);
    EXPECT_TRUE(common.more);
    ASSERT_EQ(common.items.size(), 30u);
    // The newest match is the last Echo put.
    EXPECT_EQ(common.items[0].title, "Echo 2099");
    // Pages past the counted matches still come: paging needs only full pages.
    EXPECT_EQ(TitlesOf(store().Search("echo", 2098, 30).items),
              (std::vector<std::string>{"Echo 1", "Echo 0"}));
    const SearchPage rare = store().Search("solo", 0, 30);
    EXPECT_EQ(rare.total, 1);
    EXPECT_FALSE(rare.more);
    EXPECT_EQ(store().Search("", 0, 1).total, 2101);  // the kept song count, exact

    // Random songs from a catalogue this large are picked by id: distinct, all real.
    const std::vector<SongRecord> random = store().RandomSongs(20);
    std::set<std::int64_t> ids;
    for (const SongRecord& song : random) {
        ids.insert(song.id);
        EXPECT_EQ(store().SongById(song.id)->title, song.title);
    }
    EXPECT_EQ(ids.size(), 20u);
}

TEST_P(StoreContract, HotAndNewestListsComeInTheirOrder) {
    const std::int64_t one = Put("One");
    const std::int64_t two = Put("Two");
    const std::int64_t three = Put("Three");
    const std::int64_t four = Put("Four");
    // Asking for 10 random songs from a catalogue of four returns four.
    EXPECT_EQ(TitlesOf(store().RandomSongs(10)).size(), 4u);
    // Scores: Two has 2 hits, Three 1 play, Four 1 hit, One nothing. Three and Four tie, and the
    // newer Four comes first.
    store().CountHit(two);
    store().CountHit(two);
    store().AddPlay(PlayReport{}, three);
    store().CountHit(four);
    (void)one;
    // Hits and plays together; equal ones newest first.
    EXPECT_EQ(TitlesOf(store().HotSongs(10)),
              (std::vector<std::string>{"Two", "Four", "Three", "One"}));
    // A limit keeps the head of the same order.
    EXPECT_EQ(TitlesOf(store().HotSongs(2)), (std::vector<std::string>{"Two", "Four"}));
    EXPECT_EQ(TitlesOf(store().NewestSongs(3)), (std::vector<std::string>{"Four", "Three", "Two"}));
    // The record still reports hits apart from plays.
    EXPECT_EQ(store().HotSongs(1)[0].hits, 2);
}

TEST_P(StoreContract, SongLyricsComeBeforeReportedOnes) {
    const std::int64_t moon = Put("月光河", "林小雨", "夜曲集");
    const std::int64_t paper = Put("Paper Lanterns", "Mira Holt");
    store().SetSongLyric(moon, "[00:01.00]月光落进河里\r\n");
    store().SetSongLyric(paper, "[00:01.00]We folded\r\n");
    // Setting a lyric for an id that is not stored raises no error.
    store().SetSongLyric(999999, "[00:01.00]no such song\r\n");
    store().AddReportedLyric("夜航船", "无名", "[00:01.00]first\r\n");
    store().AddReportedLyric("夜航船", "无名", "[00:01.00]latest\r\n");  // the latest wins
    store().AddReportedLyric("月光河", "林小雨", "[00:01.00]reported\r\n");

    // Runs a lyric search and renders each hit with its text; "?" marks a hit whose id LyricById
    // cannot find.
    auto search = [&](const std::string& title, const std::string& singer, LyricMatch match) {
        std::vector<std::string> texts;
        for (const LyricHit& hit : store().SearchLyrics(title, singer, match, 50))
            texts.push_back(hit.title + "/" + hit.singer + "/" + hit.album + "=" +
                            store().LyricById(hit.id).value_or("?"));
        return texts;
    };
    using Texts = std::vector<std::string>;
    // The partial title 月光 with its singer finds the song's own lyric, not the report posted for
    // the same title and singer.
    EXPECT_EQ(search("月光", "林小雨", LyricMatch::TitleAndSinger),
              Texts{"月光河/林小雨/夜曲集=[00:01.00]月光落进河里\r\n"});
    // A reported lyric carries no album.
    EXPECT_EQ(search("夜航", "", LyricMatch::TitleAndSinger),
              Texts{"夜航船/无名/=[00:01.00]latest\r\n"});
    EXPECT_EQ(search("PAPER", "holt", LyricMatch::TitleAndSinger),  // ASCII case ignored
              Texts{"Paper Lanterns/Mira Holt/=[00:01.00]We folded\r\n"});
    EXPECT_TRUE(search("月光河", "别人", LyricMatch::TitleAndSinger).empty());
    EXPECT_EQ(search("月光河", "别人", LyricMatch::AnyWord).size(), 1u);
    EXPECT_EQ(search("lanterns 无名", "", LyricMatch::AnyWord),
              Texts{"Paper Lanterns/Mira Holt/=[00:01.00]We folded\r\n"});
    // Empty title and singer match nothing, and a lone punctuation mark holds no word to match.
    EXPECT_TRUE(search("", "", LyricMatch::TitleAndSinger).empty());
    EXPECT_TRUE(search("，", "", LyricMatch::AnyWord).empty());
    EXPECT_FALSE(store().LyricById(987654));
    // Bytes that are not UTF-8 (the HTTP side never passes them on) are no error either.
    EXPECT_TRUE(search("\xEC\xF5", "\xEC", LyricMatch::TitleAndSinger).empty());
    EXPECT_TRUE(search("\xEC\xF5", "", LyricMatch::AnyWord).empty());

    // Without the song's own lyric the reported one is offered; a removed song takes its
    // lyric along.
    store().SetSongLyric(moon, "");
    EXPECT_EQ(search("月光", "林小雨", LyricMatch::TitleAndSinger),
              Texts{"月光河/林小雨/=[00:01.00]reported\r\n"});
    // The lyric id is read before the song is removed, to show afterwards that the lyric went with
    // it.
    const std::int64_t paperLyric =
        store().SearchLyrics("Paper", "", LyricMatch::TitleAndSinger, 5)[0].id;
    store().RemoveSongByPath("/music/Paper Lanterns.mp3");
    EXPECT_FALSE(store().LyricById(paperLyric));
}

TEST_P(StoreContract, PathsUnderAFolderAreNotPatterns) {
    // % and _ in folder names must be taken literally: /m/a%b/ must not take in a_b or aXb, and
    // /m/a_b/ must not take in aXb. Results are sorted by byte, so B comes before sub and x.
    for (const char* path : {"/m/a%b/x.mp3", "/m/a_b/y.mp3", "/m/aXb/z.mp3", "/m/a%b/sub/w.mp3",
                             "/n/q.mp3", "/m/a%b/B.mp3"})
        store().PutSong(Song(path, "t"));
    EXPECT_EQ(store().PathsUnder("/m/a%b/"),
              (std::vector<std::string>{"/m/a%b/B.mp3", "/m/a%b/sub/w.mp3", "/m/a%b/x.mp3"}));
    EXPECT_EQ(store().PathsUnder("/m/a_b/"), std::vector<std::string>{"/m/a_b/y.mp3"});
    EXPECT_TRUE(store().PathsUnder("/none/").empty());
}

// Names the two instances Sqlite and Postgresql in test output.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgresql),
                         [](const auto& info) {
                             return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgresql";
                         });

// The same generated catalogue, the same hits and reports, in both stores: every search
// gives the same songs in the same order, ids included.
TEST(StoreParity, SameCatalogueGivesTheSameResultsInTheSameOrder) {
    velmo::test::TempDir dir;
    const auto sqlite = MakeStore(StoreKind::Sqlite, dir);
    const auto postgres = MakeStore(StoreKind::Postgresql, dir);
    const char* const words[] = {"月光",   "河",    "小路",      "春风", "雨",   "晚安",
                                 "moon",   "river", "Moonlight", "Café", "rain", "night",
                                 "林小雨", "Ada",   "城市",      "é"};
    // The seed is fixed and the songs are generated once and put into both stores, so both hold
    // identical data.
    std::mt19937 random(3);
    // Joins count random words; about two in three are followed by a space, and the rest run into
    // the next word.
    auto text = [&](int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += std::string(words[random() % std::size(words)]) + (random() % 3 ? " " : "");
        return out;
    };
    std::vector<SongRecord> songs;
    for (int i = 0; i < 600; ++i)
        songs.push_back(
            Song("/p/" + std::to_string(i) + ".mp3", text(1 + i % 3), text(1), text(2)));
    for (CatalogueStore* store : {sqlite.get(), postgres.get()}) {
        store->InTransaction([&] {
            for (const SongRecord& song : songs)
                store->PutSong(song);
        });
        // The same ids get the same counts in both stores: a hit on every 7th id from 1, and a
        // play on every 11th from 3.
        for (std::int64_t id = 1; id <= 600; id += 7)
            store->CountHit(id);
        for (std::int64_t id = 3; id <= 600; id += 11)
            store->AddPlay(PlayReport{}, id);
        store->AddReportedLyric("月光小路", "林小雨", "[00:01.00]x\r\n");
        store->SetSongLyric(5, "[00:01.00]y\r\n");
    }
    auto summary = [](const std::vector<SongRecord>& list) {
        std::vector<std::string> out;
        for (const SongRecord& song : list)
            out.push_back(std::to_string(song.id) + " " + song.title + "/" + song.singer + "/" +
                          song.album + " " + std::to_string(song.hits) + "+" +
                          std::to_string(song.plays));
        return out;
    };
    // The queries cover partial words, letter case, accents, several words, single letters, glued
    // words, the empty query and a miss. Offsets 0, 30 and 200 reach past the first page.
    for (const char* query : {"月光", "光河", "moon", "MOONL", "cafe", "雨 night", "林小雨 河", "r",
                              "城", "e", "晚安城市", "", "zzz"}) {
        for (std::int64_t offset : {0, 30, 200}) {
            const SearchPage a = sqlite->Search(query, offset, 30);
            const SearchPage b = postgres->Search(query, offset, 30);
            // The summary holds id, words and hits+plays, so order and counts must agree as well
            // as titles.
            EXPECT_EQ(summary(a.items), summary(b.items)) << query << " @" << offset;
            EXPECT_EQ(a.total, b.total) << query;
            EXPECT_EQ(a.more, b.more) << query;
        }
    }
    EXPECT_EQ(summary(sqlite->HotSongs(10)), summary(postgres->HotSongs(10)));
    EXPECT_EQ(summary(sqlite->NewestSongs(10)), summary(postgres->NewestSongs(10)));
    EXPECT_EQ(sqlite->SongCount(), postgres->SongCount());
    // Lyric hits are compared by their words only, not by id.
    for (LyricMatch match : {LyricMatch::TitleAndSinger, LyricMatch::AnyWord}) {
        const auto a = sqlite->SearchLyrics("月光", "林小雨", match, 50);
        const auto b = postgres->SearchLyrics("月光", "林小雨", match, 50);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i].title + a[i].singer + a[i].album, b[i].title + b[i].singer + b[i].album);
    }
}

// A catalogue file written before the song count was kept and before the index words were
// folded here: opening it brings it up to date, once, and keeps its songs and lyrics.
TEST(SqliteLayout, OlderFilesAreBroughtUpToDate) {
    velmo::test::TempDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("old.db").c_str(), &db), SQLITE_OK);
    // An older layout: there is no kept song count, and the index words are stored as written,
    // accents and all. Chinese is split into single characters and pairs, and song 8 has no index
    // row.
    const char* old = R"sql(
CREATE TABLE songs(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, title TEXT NOT NULL,
  singer TEXT NOT NULL, album TEXT NOT NULL, size INTEGER NOT NULL, modified INTEGER NOT NULL,
  bitrate INTEGER NOT NULL, length_ms INTEGER NOT NULL, kind INTEGER NOT NULL,
  hits INTEGER NOT NULL DEFAULT 0, plays INTEGER NOT NULL DEFAULT 0);
CREATE VIRTUAL TABLE songs_fts USING fts5(title, singer, album, detail = none);
CREATE TABLE lyrics(id INTEGER PRIMARY KEY, song_id INTEGER UNIQUE, title TEXT NOT NULL,
  singer TEXT NOT NULL, album TEXT NOT NULL, lyric TEXT NOT NULL, reported INTEGER NOT NULL);
CREATE VIRTUAL TABLE lyrics_fts USING fts5(words, detail = none);
INSERT INTO songs VALUES(7, '/m/a.mp3', 'Café Noir', '林小雨', '', 1, 1, 1, 1, 1, 3, 0);
INSERT INTO songs VALUES(8, '/m/b.mp3', '晚安，城市', 'x', '', 1, 1, 1, 1, 1, 0, 0);
INSERT INTO songs_fts(rowid, title, singer, album) VALUES(7, 'café noir', '林 小 雨 林小 小雨', '');
INSERT INTO lyrics VALUES(1, 7, 'Café Noir', '林小雨', '', 'lyric', 0);
INSERT INTO lyrics_fts(rowid, words) VALUES(1, 'café noir 林 小 雨 林小 小雨');
)sql";
    ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // The file is opened twice, so the first open updates it and the second must find nothing left
    // to do. Each pass adds a song, so the count goes from 2 to 3.
    for (int open = 0; open < 2; ++open) {
        const auto store = OpenCatalogue(dir.file("old.db"));
        EXPECT_EQ(store->SongCount(), 2 + open);
        // cafe must find the stored Café, which needs the index words folded when the file is
        // updated.
        EXPECT_EQ(TitlesOf(store->Search("cafe 小雨", 0, 30).items),
                  std::vector<std::string>{"Café Noir"});
        // Song 8 had no index row in the old file, so finding it shows the index was rebuilt.
        EXPECT_EQ(TitlesOf(store->Search("城市", 0, 30).items),
                  std::vector<std::string>{"晚安，城市"});
        // Hit counts survive the update.
        EXPECT_EQ(store->SongById(7)->hits, 3);
        EXPECT_EQ(store->SearchLyrics("noir", "", LyricMatch::AnyWord, 5).size(), 1u);
        store->PutSong(Song("/m/c" + std::to_string(open) + ".mp3", "new"));
    }
    // Both added songs were kept: 2 old ones + 2 new ones make 4.
    EXPECT_EQ(OpenCatalogue(dir.file("old.db"))->SongCount(), 4);
}

}  // namespace
}  // namespace velmo::server::test
