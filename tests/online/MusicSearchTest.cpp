// The catalogue search and its two workers against a real velmo-server on an ephemeral
// port: what a search returns page by page, the addresses, and how the workers hand
// results to the main thread, stop and end.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "core/base/MainThread.h"
#include "core/base/Workers.h"
#include "core/online/MusicSearch.h"
#include "core/online/TGetMusicUrlThread.h"
#include "core/online/TMusicListThread.h"
#include "net/LocalServers.h"
#include "server/ServerFixture.h"
#include "support/QuickHttp.h"
#include "support/TideSongs.h"

namespace velmo {
namespace {

using server::test::ServerFixture;

// 66 songs whose titles share the word "Tide": two full pages and six on the third.
constexpr int kTideSongs = 66;

HttpOptions Quick() {
    using std::chrono::milliseconds;
    return test::QuickHttp(milliseconds(2000), milliseconds(5000));
}

// One server for the whole suite: building its catalogue is the slow part.
class MusicSearchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        test::BypassProxiesForLocalhost();
        server_ = new ServerFixture;
        test::PutTideSongs(server_->store(), kTideSongs, 1000);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    std::shared_ptr<MusicSearch> NewSearch() {
        return std::make_shared<MusicSearch>(server_->host(), Quick());
    }
    static std::vector<std::string> Keys(const MusicSearch& search) {
        std::vector<std::string> keys;
        for (int i = 0; i < search.Count(); ++i)
            keys.push_back(search.Item(i).value().key);
        return keys;
    }

    static ServerFixture* server_;
};

ServerFixture* MusicSearchTest::server_ = nullptr;

TEST_F(MusicSearchTest, PagesOfThirtyFollowTheCatalogueAndTheLastPageIsShort) {
    // The catalogue's own order, read from the store, is what the pages must follow.
    const server::SearchPage all = server_->store().Search("tide", 0, 100);
    ASSERT_EQ(all.total, kTideSongs);

    auto search = NewSearch();
    std::set<std::string> seen;
    const int expectedCounts[] = {30, 30, 6, 0};
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        search->Search("tide", 0, page * MusicSearch::kPageSize);
        ASSERT_EQ(search->Count(), expectedCounts[page]);
        const std::vector<std::string> keys = Keys(*search);
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(keys[i], std::to_string(all.items[page * 30 + i].id));
        seen.insert(keys.begin(), keys.end());
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kTideSongs));
    EXPECT_FALSE(search->Item(0).has_value());
    EXPECT_FALSE(search->Item(-1).has_value());
}

TEST_F(MusicSearchTest, AChineseKeywordFindsTheSongWithAllItsFieldsAndItsAddress) {
    auto search = NewSearch();
    search->Search("光河", 0, 0);
    ASSERT_EQ(search->Count(), 1);
    const MusicSearchItem item = search->Item(0).value();
    EXPECT_EQ(item.title, "月光河");  // stored from GB18030 tags, sent back as UTF-8
    EXPECT_EQ(item.singer, "林小雨");
    EXPECT_EQ(item.album, "夜曲集");
    EXPECT_EQ(item.key, std::to_string(server_->IdOf("月光河")));
    EXPECT_FALSE(item.size.empty());
    EXPECT_EQ(item.kind, 5);  // WAV

    EXPECT_EQ(search->GetUrl(item.key, item.kind),
              "http://" + server_->host() + "/media/" + item.key);
    EXPECT_EQ(search->GetUrl("99999999", 1), "");  // no such song
    EXPECT_EQ(search->GetUrl("", 1), "");

    search->Reset();
    EXPECT_EQ(search->Count(), 0);
}

TEST_F(MusicSearchTest, ItemsReadDuringRunningSearchesAreAlwaysWholeResults) {
    // The main thread reads results while the list worker replaces them; every copy must
    // be one whole result of one of the two searches.
    auto search = NewSearch();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i)
            search->Search(i % 2 ? "tide" : "copper", 0, 0);
        done = true;
    });
    while (!done) {
        for (int i = 0; i < search->Count(); ++i) {
            if (std::optional<MusicSearchItem> item = search->Item(i)) {
                const bool tide = item->title.starts_with("Tide ") && item->album == "Tides";
                const bool copper = item->title == "Copper Rain" && item->album == "Small Weather";
                ASSERT_TRUE(tide || copper) << item->title << " / " << item->album;
            }
        }
    }
    worker.join();
}

struct Listing {
    std::vector<std::pair<int, std::string>> rows;  // index, key
    int ended = 0;
};

TMusicListThread::AddRows Recorder(Listing& listing) {
    return [&listing](int index, const MusicSearchItem& item) {
        listing.rows.emplace_back(index, item.key);
    };
}

TEST_F(MusicSearchTest, ListWorkerHandsOverEveryResultOfItsPageInOrderThenEnds) {
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    auto search = NewSearch();
    search->Search("copper", 0, 0);  // the worker's Reset must clear this first
    ASSERT_EQ(search->Count(), 1);

    Listing listing;
    TMusicListThread list(workers, loop, search, "tide", 2, Recorder(listing),
                          [&] { ++listing.ended; });
    EXPECT_EQ(search->Count(), 0);
    EXPECT_TRUE(list.IsRunning());
    ASSERT_TRUE(loop.pumpUntil([&] { return listing.ended > 0; }));
    EXPECT_FALSE(list.IsRunning());

    const server::SearchPage page = server_->store().Search("tide", 60, 30);
    ASSERT_EQ(listing.rows.size(), page.items.size());
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        EXPECT_EQ(listing.rows[i].first, static_cast<int>(i));
        EXPECT_EQ(listing.rows[i].second, std::to_string(page.items[i].id));
    }
    loop.pump();
    EXPECT_EQ(listing.ended, 1);

    // Nothing found still ends.
    Listing none;
    TMusicListThread empty(workers, loop, search, "zzzz-no-such-song", 0, Recorder(none),
                           [&] { ++none.ended; });
    ASSERT_TRUE(loop.pumpUntil([&] { return none.ended > 0; }));
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(MusicSearchTest, ATerminatedListWorkerAddsNoFurtherRowAndStillEnds) {
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    auto search = NewSearch();

    // Terminated from inside a row: the window's second search click arrives while a
    // row is being added.
    Listing inside;
    std::unique_ptr<TMusicListThread> list;
    list = std::make_unique<TMusicListThread>(
        workers, loop, search, "tide", 0,
        [&](int index, const MusicSearchItem& item) {
            inside.rows.emplace_back(index, item.key);
            if (index == 2)
                list->Terminate();
        },
        [&] { ++inside.ended; });
    ASSERT_TRUE(loop.pumpUntil([&] { return inside.ended > 0; }));
    EXPECT_EQ(inside.rows.size(), 3u);
    EXPECT_FALSE(list->IsRunning());

    // Terminated between rows, with the next row possibly already queued.
    Listing between;
    list = std::make_unique<TMusicListThread>(workers, loop, search, "tide", 0, Recorder(between),
                                              [&] { ++between.ended; });
    ASSERT_TRUE(loop.pumpUntil([&] { return !between.rows.empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the worker queue a row
    list->Terminate();
    const std::size_t rowsAtTerminate = between.rows.size();
    ASSERT_TRUE(loop.pumpUntil([&] { return between.ended > 0; }));
    EXPECT_EQ(between.rows.size(), rowsAtTerminate);
    EXPECT_EQ(between.ended, 1);
}

TEST_F(MusicSearchTest, AHandleDestroyedMidListingCallsNothingAfterwards) {
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    Listing listing;
    // The handle goes while its first row is being added, with 29 rows and the end still to
    // come. (Letting the loop run until a row arrives and dropping the handle then is not
    // mid-listing for sure: one pass of the loop may take every row and the end.)
    std::unique_ptr<TMusicListThread> list;
    list = std::make_unique<TMusicListThread>(
        workers, loop, NewSearch(), "tide", 0,
        [&](int index, const MusicSearchItem& item) {
            listing.rows.emplace_back(index, item.key);
            list.reset();
        },
        [&] { ++listing.ended; });
    ASSERT_TRUE(loop.pumpUntil([&] { return workers.running() == 0; }));
    loop.pump();
    EXPECT_EQ(listing.rows.size(), 1u);
    EXPECT_EQ(listing.ended, 0);
}

TEST_F(MusicSearchTest, AddressWorkerHandsTheAddressToTheMainThread) {
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    auto search = NewSearch();
    const std::string key = std::to_string(server_->IdOf("Copper Rain"));

    struct Case {
        std::string key;
        bool terminate;
        std::string expected;
    };
    const Case cases[] = {
        {key, false, "http://" + server_->host() + "/media/" + key},
        {"99999999", false, ""},  // unknown song
        {key, true, ""},          // the window no longer wants it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + (c.terminate ? " terminated" : ""));
        std::optional<std::string> address;
        TGetMusicUrlThread get(workers, search, c.key, 5,
                               [&](const std::string& a) { address = a; });
        EXPECT_TRUE(get.IsRunning());
        if (c.terminate)
            get.Terminate();
        ASSERT_TRUE(loop.pumpUntil([&] { return address.has_value(); }));
        EXPECT_EQ(*address, c.expected);
        EXPECT_FALSE(get.IsRunning());
    }
}

}  // namespace
}  // namespace velmo
