#pragma once
// What the web server keeps: songs (one audio file each) with their hit and play counts,
// lyrics (of catalogue songs, and those players reported) and play reports. The server
// speaks only to this interface, so that a store for a database server can replace the
// embedded one without touching the HTTP side. Implementations are safe to call from the
// server's request threads at once. Nothing that matters is kept in the process: several
// servers may share one database store.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmo::server {

// The store could not be opened or a database call failed; the text carries the
// database's own message.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// File formats as the search results name them ("kind").
enum class SongKind : int { Other = 0, Mp3 = 1, Flac = 2, Ogg = 3, M4a = 4, Wav = 5 };

struct SongRecord {
    std::int64_t id = 0;
    std::string path;  // absolute file name; never derived from a request
    std::string title;
    std::string singer;
    std::string album;
    std::int64_t sizeBytes = 0;
    std::int64_t modified = 0;  // the file's modification time, seconds
    int bitrateKbps = 0;
    int lengthMs = 0;
    SongKind kind = SongKind::Other;
    std::int64_t hits = 0;
    std::int64_t plays = 0;
};

// A search counts its matches only up to this many: a common word must not cost more on
// a larger catalogue.
constexpr std::int64_t kCountedMatches = 1000;

struct SearchPage {
    // Every match, or kCountedMatches when there are more (`more` is then true).
    std::int64_t total = 0;
    bool more = false;
    std::vector<SongRecord> items;
};

struct LyricHit {
    std::int64_t id = 0;
    std::string title;
    std::string singer;
    std::string album;
};

enum class LyricMatch { TitleAndSinger = 0, AnyWord = 1 };

struct PlayReport {
    std::string title;
    std::string singer;
    std::string album;
    int bitrateKbps = 0;
    std::string address;
};

class CatalogueStore {
  public:
    virtual ~CatalogueStore() = default;

    // --- indexing -----------------------------------------------------------------------
    // Runs `work` as one unit: either all its changes are kept or none.
    virtual void InTransaction(const std::function<void()>& work) = 0;
    // Adds the song, or updates the one with the same path (keeping its id and counts).
    virtual std::int64_t PutSong(const SongRecord& song) = 0;
    virtual std::optional<SongRecord> SongByPath(const std::string& path) = 0;
    // Every path that starts with `folder` (a folder name ending with "/").
    virtual std::vector<std::string> PathsUnder(const std::string& folder) = 0;
    virtual void RemoveSongByPath(const std::string& path) = 0;
    // The song's own lyric (CR LF lines); an empty text removes it.
    virtual void SetSongLyric(std::int64_t songId, const std::string& lyric) = 0;

    // --- serving ------------------------------------------------------------------------
    virtual std::optional<SongRecord> SongById(std::int64_t id) = 0;
    // Every word of `query` must match; an empty query pages through the whole catalogue,
    // newest first (its total is the song count).
    virtual SearchPage Search(const std::string& query, std::int64_t offset, int limit) = 0;
    virtual std::vector<SongRecord> RandomSongs(int count) = 0;
    virtual std::vector<SongRecord> HotSongs(int count) = 0;
    virtual std::vector<SongRecord> NewestSongs(int count) = 0;
    // Kept by the store as songs come and go, not counted.
    virtual std::int64_t SongCount() = 0;
    // False when there is no such song.
    virtual bool CountHit(std::int64_t songId) = 0;
    // Keeps the report; `songId` (a catalogue song the address points at) also counts a
    // play of that song.
    virtual void AddPlay(const PlayReport& report, std::optional<std::int64_t> songId) = 0;
    // A lyric a player found for a title and singer; the latest report for a pair wins.
    virtual void AddReportedLyric(const std::string& title, const std::string& singer,
                                  const std::string& lyric) = 0;
    // Catalogue lyrics first; reported ones only when no catalogue lyric matches.
    virtual std::vector<LyricHit> SearchLyrics(const std::string& title, const std::string& singer,
                                               LyricMatch match, int limit) = 0;
    virtual std::optional<std::string> LyricById(std::int64_t id) = 0;
    virtual std::int64_t PlayCount() = 0;
};

// Whether `db` names a PostgreSQL database (a "postgresql://" or "postgres://" address)
// rather than an SQLite file.
bool IsPostgresAddress(const std::string& db);

// The store `db` names: a PostgreSQL address (with at most `connections` connections at
// once), otherwise an SQLite file, created when missing. Throws StoreError.
std::unique_ptr<CatalogueStore> OpenCatalogue(const std::string& db, int connections = 8);

// `db` fit for messages: the password of a PostgreSQL address left out.
std::string PrintableDbName(const std::string& db);

}  // namespace velmo::server
