// The automatic lookup: which lyric wins, how the service's hits are ranked and tried,
// when "nothing found" may be remembered, the report body, and the shared service under
// several threads.

#include <gtest/gtest.h>

#include <thread>

#include "core/lyricservice/LyricFiles.h"
#include "core/lyricservice/LyricLookup.h"
#include "core/lyricservice/LyricService.h"
#include "lyricservice/FakeLyricSource.h"
#include "support/TempDir.h"

namespace velmo {
namespace {

using test::FakeLyricSource;
using test::Hit;

// The service owns the single fake source, while the test keeps the fake's Shared record to set
// answers and read counters.
struct ServiceFixture {
    std::shared_ptr<FakeLyricSource::Shared> fake = std::make_shared<FakeLyricSource::Shared>();
    std::unique_ptr<LyricService> service;
    ServiceFixture() {
        std::vector<std::unique_ptr<LyricSource>> sources;
        sources.push_back(std::make_unique<FakeLyricSource>(fake));
        service = std::make_unique<LyricService>(std::move(sources));
    }
};

TEST(LyricLookup, SiblingBeatsFolderBeatsService) {
    test::TempDir music, lyrics;
    ServiceFixture f;
    f.fake->strict = {Hit("Title", "Singer", 7)};
    f.fake->lyrics[7] = {SourceAnswer::Answered, "[00:01.00]service"};
    LookupRequest request = test::Track(music.file("t.flac"), "Title", "Singer", lyrics.path());

    // Each run repeats the whole lookup, so each step below adds a better local file and checks
    // that it now wins.
    auto run = [&] { return FindLyric(request, f.service.get()); };
    LookupResult r = run();
    // Text comes back in line-list form, so a lyric without a final line break gains CR LF.
    // fetched is set only when the text came from the service.
    EXPECT_EQ(r.text, "[00:01.00]service\r\n");
    EXPECT_TRUE(r.fetched);

    // This name matches title and artist apart from letter case, so the folder search takes it.
    lyrics.write("title singer.lrc", "[00:01.00]folder");
    r = run();
    EXPECT_EQ(r.text, "[00:01.00]folder\r\n");
    EXPECT_FALSE(r.fetched);

    // For a .flac track the sibling list has t.lrc first and then the four-character form t..lrc.
    // This file therefore beats the folder until t.lrc appears.
    music.write("t..lrc", "[00:01.00]old sibling");
    EXPECT_EQ(run().text, "[00:01.00]old sibling\r\n");
    // An empty sibling still wins: the user put it there.
    music.write("t.lrc", "");
    r = run();
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.localFile, music.file("t.lrc"));
    EXPECT_FALSE(r.fetched);
}

TEST(LyricLookup, NoEnabledSourceMeansLocalFilesOnly) {
    test::TempDir lyrics;
    ServiceFixture f;
    // With the only source disabled, the lookup must not even search.
    f.fake->enabled = false;
    const LookupResult r =
        FindLyric(test::Track("/x/t.mp3", "T", "S", lyrics.path()), f.service.get());
    EXPECT_FALSE(r.fetched);
    EXPECT_EQ(f.fake->searches, 0);
}

TEST(BestMatchDownload, TriesHitsFromTheBestScoreDownToTheFirstWithText) {
    ServiceFixture f;
    // Against "songsinger": hit 30 is exact but blank, 20 close (90), 10 scores 0 and never
    // enters, 40 only ties with 30.
    f.fake->strict = {Hit("zzzz", "qqqq", 10), Hit("songx", "singer", 20),
                      Hit("song", "singer", 30), Hit("song", "singer", 40)};
    f.fake->lyrics[10] = {SourceAnswer::Answered, "far"};
    f.fake->lyrics[20] = {SourceAnswer::Answered, "[00:01.00]close\n"};
    f.fake->lyrics[30] = {SourceAnswer::Answered, "  \r\n "};
    f.fake->lyrics[40] = {SourceAnswer::Answered, "never asked: equal score to an earlier hit"};
    const BestMatch best = BestMatchDownload(*f.service, "Song", "Singer", "");
    // Hit 30 is downloaded first, but its text is blank, so the walk moves on to 20; its LF ending
    // becomes CR LF.
    EXPECT_EQ(best.text, "[00:01.00]close\r\n");
    EXPECT_EQ(f.fake->downloads, (std::vector<std::int64_t>{30, 20}));
}

TEST(BestMatchDownload, LooseSearchOnlyWhenTheStrictOneFindsNothing) {
    ServiceFixture f;
    f.fake->loose = {Hit("song", "singer", 5)};
    f.fake->lyrics[5] = {SourceAnswer::Answered, "loose"};
    EXPECT_EQ(BestMatchDownload(*f.service, "song", "singer", "").text, "loose\r\n");
    // One strict search that finds nothing, then one loose search.
    EXPECT_EQ(f.fake->searches, 2);
}

TEST(BestMatchDownload, NothingFoundOnlyWhenTheSourcesReallyAnswered) {
    struct Case {
        const char* name;
        bool searchFails;
        bool withHit;
        std::optional<SourceLyric> lyric;  // of the one hit; nullopt: the download fails
        bool nothingFound;
    } cases[] = {
        {"no hits", false, false, std::nullopt, true},
        {"search failed", true, false, std::nullopt, false},
        {"download failed", false, true, std::nullopt, false},
        {"blank lyric", false, true, SourceLyric{SourceAnswer::Answered, " "}, true},
    };
    // A fresh fixture per row keeps counters and answers from carrying over. nothingFound may be
    // true only where every source truly answered: an empty hit list, or a hit whose downloaded
    // lyric is blank. A failed search or a failed download leaves it false.
    for (const Case& c : cases) {
        ServiceFixture f;
        f.fake->searchFails = c.searchFails;
        if (c.withHit)
            f.fake->strict = {Hit("a", "b", 1)};
        if (c.lyric)
            f.fake->lyrics[1] = *c.lyric;
        const BestMatch best = BestMatchDownload(*f.service, "a", "b", "");
        EXPECT_EQ(best.nothingFound, c.nothingFound) << c.name;
        EXPECT_EQ(best.text, "") << c.name;
    }
}

TEST(LyricLookup, DirectMatchFirstAndItsFailureIsNoFinalAnswer) {
    ServiceFixture f;
    f.fake->match = SourceLyric{SourceAnswer::Answered, "[00:01.00]matched"};
    // A known length of 200000 ms lets the direct match run before any search.
    LookupRequest request = test::Track("/x/t.mp3", "T", "S", "", 200000);
    EXPECT_EQ(FindLyric(request, f.service.get()).text, "[00:01.00]matched\r\n");
    EXPECT_EQ(f.fake->searches, 0);

    f.fake->match = SourceLyric{};  // failed: the search still runs, and finds nothing
    const LookupResult r = FindLyric(request, f.service.get());
    // Both strict and loose searches run after the failed match. nothingFound stays false because
    // the match itself failed.
    EXPECT_EQ(f.fake->searches, 2);
    EXPECT_FALSE(r.nothingFound);
}

TEST(LyricReport, ShortLyricsAreReportedAsTheMark) {
    const std::string twenty(20, 'x'), twentyOne(21, 'x');
    // Lyrics of 20 bytes or fewer, the empty one included, are replaced by the fixed mark; 21
    // bytes go through unchanged.
    EXPECT_EQ(LyricReportBody("t", "s", twenty), "ltitle=t&lsinger=s&llrc=qor%5F12345");
    EXPECT_EQ(LyricReportBody("t", "s", ""), "ltitle=t&lsinger=s&llrc=qor%5F12345");
    EXPECT_EQ(LyricReportBody("t", "s", twentyOne), "ltitle=t&lsinger=s&llrc=" + twentyOne);
    // Fields go to the server as GB18030, percent-encoded.
    EXPECT_EQ(LyricReportBody("歌", "a b", twenty), "ltitle=%B8%E8&lsinger=a%20b&llrc=qor%5F12345");
}

// Four threads each run 200 rounds of clearing, searching and downloading, all on the one result
// list the service shares.
TEST(LyricService, SharedResultListUnderSeveralThreads) {
    ServiceFixture f;
    f.fake->strict = {Hit("a", "b", 1), Hit("c", "d", 2)};
    f.fake->lyrics[1] = {SourceAnswer::Answered, "one"};
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int k = 0; k < 200; ++k) {
                f.service->ClearResults();
                f.service->SearchLrc("a", "b", "", 0);
                for (int i = 0; i < f.service->ResultCount(); ++i) {
                    if (auto r = f.service->ResultAt(i))
                        f.service->DownloadLrc(r->id);
                }
            }
        });
    }
    // Destroying the jthreads joins them, so the checks below run only after every worker has
    // finished.
    threads.clear();
    f.service->ClearResults();
    f.service->SearchLrc("a", "b", "", 0);
    f.service->SearchLrc("a", "b", "", 0);  // the same hits again are listed once
    ASSERT_EQ(f.service->ResultCount(), 2);
    // Only id 1 has a stored lyric; -5 is no stored id and comes back as failed, not as an empty
    // answer.
    EXPECT_EQ(f.service->DownloadLrc(f.service->ResultAt(0)->id).text, "one");
    EXPECT_TRUE(f.service->DownloadLrc(-5).failed());
}

}  // namespace
}  // namespace velmo
