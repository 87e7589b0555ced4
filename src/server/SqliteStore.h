#pragma once
// The catalogue in one SQLite file, with FTS5 full-text tables for songs and lyrics: the
// embedded store, enough for one machine. One connection serves every request thread in
// turn; a search takes well under a millisecond, so the queue stays short.

#include <memory>
#include <mutex>
#include <string>

#include "server/CatalogueStore.h"

namespace velmo::server {

class SqliteStore final : public CatalogueStore {
  public:
    // Opens or creates the catalogue; throws StoreError when the file cannot be used.
    explicit SqliteStore(const std::string& fileName);
    ~SqliteStore() override;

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
    struct Statements;
    std::recursive_mutex mutex_;
    int changes_ = 0;  // songs added, changed or removed in the running transaction
    std::unique_ptr<Statements> s_;
};

}  // namespace velmo::server
