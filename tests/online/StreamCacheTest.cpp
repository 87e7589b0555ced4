/*
 * Checks CacheNames and StreamCache. CacheNames builds file names in the cache folder from a song
 * caption. StreamCache writes a stream's blocks to a temporary file and, when a whole download
 * ends, renames that file to the song's name. Expect announces a stream by generation together
 * with its entry id, folder and caption. OnBlock takes data blocks and a final empty block, and
 * returns a CachedSong only for a completed download. The cache is built with a predicate that
 * says whether a generation is still current, and blocks or ends of any other generation neither
 * write nor complete.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "core/online/CacheNames.h"
#include "core/online/StreamCache.h"
#include "support/TempDir.h"

using namespace velmo;
namespace fs = std::filesystem;

TEST(CacheNames, CaptionBecomesAFileName) {
    std::string cjk;
    for (int i = 0; i < 34; ++i)
        cjk += "\xE6\x9C\x88";  // 月: three bytes, so 34 of them are 102 bytes
    const struct {
        std::string caption;
        std::string name;
    } cases[] = {
        {"Moon - River", "Moon - River"},
        {"a\"b*c/d:e<f>g?h\\i|j - k", "abcdefghij - k"},
        {"line\nbreak\t - x", "linebreak - x"},
        {std::string(120, 'a'), std::string(100, 'a')},
        // The cut never splits a character: 33 whole ones (99 bytes) stay.
        {cjk, cjk.substr(0, 99)},
        {"月光 - ", "月光 - "},
    };
    // The cap is 100 bytes, as the run of 120 letters shows. For the CJK run, a 34th character
    // would end at byte 102, past the cap.
    for (const auto& c : cases)
        EXPECT_EQ(CacheBaseName(c.caption), c.name) << c.caption;
}

TEST(CacheNames, TempAndNumberedNames) {
    EXPECT_EQ(CacheTempName("/m/"), "/m/_temp._mp");
    // A missing trailing slash is added, so both spellings of the folder give the same path.
    EXPECT_EQ(CacheTempName("/m"), "/m/_temp._mp");
    EXPECT_EQ(CacheTargetName("/m/", "A - B", 0), "/m/A - B.mp3");
    // Number 0 gives the plain name, and any positive number is written in parentheses before
    // .mp3.
    EXPECT_EQ(CacheTargetName("/m/", "A - B", 1), "/m/A - B(1).mp3");
    EXPECT_EQ(CacheTargetName("/m/", "A - B", 10000), "/m/A - B(10000).mp3");
}

namespace {

class StreamCacheTest : public ::testing::Test {
  protected:
    std::optional<CachedSong> Block(std::uint64_t generation, const std::string& bytes) {
        // The false and 0 fields are the end flag and the announced size, which End fills in.
        return cache.OnBlock({generation, bytes.data(), bytes.size(), false, 0});
    }
    std::optional<CachedSong> End(std::uint64_t generation, bool complete = true,
                                  std::uint64_t announced = 0) {
        // An empty block ends the stream. complete says whether the download ran to its end, and
        // announced is the size the server gave, with 0 meaning unknown.
        return cache.OnBlock({generation, nullptr, 0, complete, announced});
    }
    // Downloads `bytes` in two blocks for a new stream of `caption` and ends it.
    std::optional<CachedSong> Download(std::uint64_t generation, const std::string& caption,
                                       const std::string& bytes, std::uint64_t announced) {
        // The entry id is the generation times ten, so generation 1 expects entry 10, as the first
        // test checks.
        cache.Expect(generation, generation * 10, folder, caption);
        Block(generation, bytes.substr(0, 3));
        Block(generation, bytes.substr(3));
        return End(generation, true, announced);
    }
    bool Exists(const std::string& name) const { return fs::exists(folder + name); }

    velmo::test::TempDir dir;
    std::string folder = dir.file("music/");
    std::atomic<std::uint64_t> current{0};
    // The predicate reads current at each call, so a test switches the active stream just by
    // assigning it.
    StreamCache cache{[this](std::uint64_t g) { return g == current; }};
};

}  // namespace

TEST_F(StreamCacheTest, CompleteDownloadGetsTheSongsNameAndTheTempFileGoes) {
    current = 1;
    // Ten bytes arrive as blocks of 3 and 7, and 10 were announced, so the download is whole.
    const std::optional<CachedSong> song = Download(1, "Moon - River", "0123456789", 10);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->fileName, folder + "Moon - River.mp3");
    EXPECT_EQ(song->entryId, 10u);
    EXPECT_EQ(song->generation, 1u);
    EXPECT_EQ(dir.read("music/Moon - River.mp3"), "0123456789");
    EXPECT_FALSE(Exists("_temp._mp"));

    // The same caption again is kept beside the first, never over it.
    current = 2;
    // Announced 0 means the size is unknown, so a complete end is enough. The caption's name is
    // taken, so number 1 is used.
    const std::optional<CachedSong> again = Download(2, "Moon - River", "abcdefgh", 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fileName, folder + "Moon - River(1).mp3");
    EXPECT_EQ(dir.read("music/Moon - River.mp3"), "0123456789");
    EXPECT_EQ(dir.read("music/Moon - River(1).mp3"), "abcdefgh");
}

TEST_F(StreamCacheTest, OnlyAWholeDownloadIsCached) {
    const struct {
        const char* what;
        bool complete;
        std::uint64_t announced;
        bool cached;
    } cases[] = {
        {"unknown size, ran to its end", true, 0, true},
        {"all announced bytes", true, 10, true},
        {"fewer bytes than announced", true, 11, false},
        {"connection cut, size unknown", false, 0, false},
        {"connection cut after all bytes", false, 10, false},
    };
    std::uint64_t generation = 0;
    for (const auto& c : cases) {
        current = ++generation;
        // Each case uses a new generation and an empty folder, so files left by the previous case
        // cannot satisfy the checks.
        fs::remove_all(folder);
        cache.Expect(generation, 7, folder, "Song - Singer");
        Block(generation, "01234");
        Block(generation, "56789");
        EXPECT_EQ(cache.BytesReceived(), 10u) << c.what;
        const bool cached = End(generation, c.complete, c.announced).has_value();
        // Only the first two cases are cached: the end was complete and either no size was
        // announced or all announced bytes arrived.
        EXPECT_EQ(cached, c.cached) << c.what;
        EXPECT_EQ(Exists("Song - Singer.mp3"), c.cached) << c.what;
        // What did not complete stays as the partial file; the entry keeps its address.
        EXPECT_EQ(Exists("_temp._mp"), !c.cached) << c.what;
    }
}

TEST_F(StreamCacheTest, AbandonedStreamCompletesNothing) {
    // The open was cancelled (or the stream replaced) while the download went on to its
    // end: its generation is no longer the engine's.
    current = 0;
    // Generation 1 is never current here, so even a whole, announced download returns nothing and
    // leaves no song file.
    EXPECT_FALSE(Download(1, "Gone - Away", "0123456789", 10));
    EXPECT_FALSE(Exists("Gone - Away.mp3"));
}

TEST_F(StreamCacheTest, ReplacedStreamNeitherWritesNorCompletes) {
    current = 1;
    cache.Expect(1, 100, folder, "Old - One");
    Block(1, "old-");
    // A new stream connects; the old download is still delivering and ends complete.
    current = 2;
    cache.Expect(2, 200, folder, "New - Two");
    Block(2, "new-");
    Block(1, "more-old");
    // Generation 1's late block and complete end come after generation 2 took over, so neither is
    // written and End returns nothing.
    EXPECT_FALSE(End(1, true, 0));
    Block(2, "bytes");
    // The 9 announced bytes are "new-" plus "bytes", so generation 2 completes with its own entry
    // id, 200.
    const std::optional<CachedSong> song = End(2, true, 9);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->entryId, 200u);
    EXPECT_EQ(dir.read("music/New - Two.mp3"), "new-bytes");
    EXPECT_FALSE(Exists("Old - One.mp3"));
}

TEST_F(StreamCacheTest, UnwritableFolderDropsTheStreamQuietly) {
    dir.write("music", "a file where the folder should be");
    current = 1;
    // A plain file named music takes the folder's place, so the cache cannot write there. Download
    // returns nothing, and Close afterwards must still succeed.
    EXPECT_FALSE(Download(1, "A - B", "0123456789", 0));
    cache.Close();
}
