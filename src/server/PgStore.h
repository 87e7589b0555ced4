#pragma once
// The catalogue in a PostgreSQL database, for several velmo-server processes (on one or
// more machines) serving one catalogue: every count, play and reported lyric goes to the
// database at once, nothing is kept in the process. Searches use the index words of
// SearchWords in a tsvector column with a GIN index, so results match the SQLite store's.
// Statements are prepared on every connection of a bounded pool.

#include <cstdint>
#include <memory>
#include <string>

#include "server/CatalogueStore.h"

namespace velmo::server {

class PgPool;
class PgConnection;

class PgStore final : public CatalogueStore {
  public:
    // How many of the newest songs a search looks at before it asks the word index: enough
    // to hold a page and kCountedMatches matches of a word in one song of twenty.
    static constexpr std::int64_t kNewestWindow = 20000;

    // Connects (address: a libpq connection string) and creates the tables when missing;
    // throws StoreError when the database cannot be used. `newestWindow` is for tests,
    // which reach the word index with small catalogues.
    PgStore(const std::string& address, int connections, std::int64_t newestWindow = kNewestWindow);
    ~PgStore() override;

    void InTransaction(const std::function<void()>& work) override;
    std::int64_t PutSong(const SongRecord& song) override;
    std::optional<SongRecord> SongByPath(const std::string& path) override;
    std::vector<std::string> PathsUnder(const std::string& folder) override;
    void RemoveSongByPath(const std::string& path) override;
    void SetSongLyric(std::int64_t songId, const std::string& lyric) override;

    std::optional<SongRecord> SongById(std::int64_t id) override;
    SearchPage Search(const std::string& query, std::int64_t offset, int limit) override;
    std::vector<SongRecord> RandomSongs(int count) override;
    std::vector<SongRecord> HotSongs(int count) override;
    std::vector<SongRecord> NewestSongs(int count) override;
    std::int64_t SongCount() override;
    bool CountHit(std::int64_t songId) override;
    void AddPlay(const PlayReport& report, std::optional<std::int64_t> songId) override;
    void AddReportedLyric(const std::string& title, const std::string& singer,
                          const std::string& lyric) override;
    std::vector<LyricHit> SearchLyrics(const std::string& title, const std::string& singer,
                                       LyricMatch match, int limit) override;
    std::optional<std::string> LyricById(std::int64_t id) override;
    std::int64_t PlayCount() override;

  private:
    struct Transaction;
    // The transaction the calling thread runs, on this store or another.
    static thread_local Transaction* current_;
    template <typename Work>
    auto WithConnection(Work&& work);
    void ChangeSongCount(std::int64_t by);

    std::unique_ptr<PgPool> pool_;
    const std::int64_t newestWindow_;
};

}  // namespace velmo::server
