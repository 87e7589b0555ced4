/*
 * Keeps the catalogue in one SQLite file: songs, their lyrics, reported lyrics and a log of plays,
 * with FTS5 word tables kept in step by hand, each word row sharing the rowid of its song or lyric
 * and holding IndexText output. Statements opens the file, applies the schema, upgrades the word
 * layout when needed and prepares every query once. Each public method takes mutex_, and several
 * call others while holding it, so the mutex must let one thread lock it again.
 */
#include "server/SqliteStore.h"

#include <algorithm>
#include <chrono>

#include "server/RandomPick.h"
#include "server/SearchWords.h"
#include "server/SqliteDb.h"

namespace velmo::server {

namespace {

// Applied on every open; IF NOT EXISTS leaves an existing file as it is. foreign_keys is set per
// connection and lets deleting a song cascade to its lyric row. The triggers keep the 'songs'
// counter in step so SongCount reads one row, but they only update an existing row, which
// kWordTables creates.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS songs(
  id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL, singer TEXT NOT NULL, album TEXT NOT NULL,
  size INTEGER NOT NULL, modified INTEGER NOT NULL, bitrate INTEGER NOT NULL,
  length_ms INTEGER NOT NULL, kind INTEGER NOT NULL,
  hits INTEGER NOT NULL DEFAULT 0, plays INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS songs_heat ON songs(hits + plays);
CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TRIGGER IF NOT EXISTS songs_added AFTER INSERT ON songs
  BEGIN UPDATE counters SET value = value + 1 WHERE name = 'songs'; END;
CREATE TRIGGER IF NOT EXISTS songs_removed AFTER DELETE ON songs
  BEGIN UPDATE counters SET value = value - 1 WHERE name = 'songs'; END;
CREATE TABLE IF NOT EXISTS lyrics(
  id INTEGER PRIMARY KEY, song_id INTEGER UNIQUE REFERENCES songs(id) ON DELETE CASCADE,
  title TEXT NOT NULL, singer TEXT NOT NULL, album TEXT NOT NULL, lyric TEXT NOT NULL,
  reported INTEGER NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS lyrics_reported ON lyrics(title, singer) WHERE reported = 1;
CREATE TABLE IF NOT EXISTS plays(
  id INTEGER PRIMARY KEY, at INTEGER NOT NULL, title TEXT NOT NULL, singer TEXT NOT NULL,
  album TEXT NOT NULL, bitrate INTEGER NOT NULL, address TEXT NOT NULL, song_id INTEGER);
)sql";

// The layout of the word tables and the song count; a file of an older layout is brought
// up to it when opened. Layout 1: the words are stored as SearchWords makes them (the
// "ascii" tokenizer splits only at blanks for that text), and the song count is kept.
constexpr int kLayout = 1;
// Run by UpdateLayout in its transaction: the word tables start empty for RefillWords, and the
// counter is set to the real count for the triggers to build on. detail = none keeps no word
// positions, so only whole words and prefixes can be asked for.
constexpr const char* kWordTables = R"sql(
DROP TABLE IF EXISTS songs_fts;
DROP TABLE IF EXISTS lyrics_fts;
CREATE VIRTUAL TABLE songs_fts USING fts5(title, singer, album, detail = none,
  tokenize = 'ascii', prefix = '1 2 3 4 5 6 7 8 9 10');
CREATE VIRTUAL TABLE lyrics_fts USING fts5(words, detail = none, tokenize = 'ascii',
  prefix = '1 2 3 4 5 6 7 8 9 10');
INSERT OR REPLACE INTO counters(name, value) VALUES('songs', (SELECT count(*) FROM songs));
)sql";

// The column order ReadSong reads by position; every query handed to ReadSong selects these.
#define SONG_COLUMNS \
    "id, path, title, singer, album, size, modified, bitrate, length_ms, kind, hits, plays"

// The statement must stand on a row; columns are taken by position 0 to 11.
SongRecord ReadSong(const Statement& row) {
    SongRecord song;
    song.id = row.Int(0);
    song.path = row.Text(1);
    song.title = row.Text(2);
    song.singer = row.Text(3);
    song.album = row.Text(4);
    song.sizeBytes = row.Int(5);
    song.modified = row.Int(6);
    song.bitrateKbps = static_cast<int>(row.Int(7));
    song.lengthMs = static_cast<int>(row.Int(8));
    song.kind = static_cast<SongKind>(row.Int(9));
    song.hits = row.Int(10);
    song.plays = row.Int(11);
    return song;
}

std::vector<SongRecord> ReadSongs(Statement& statement) {
    std::vector<SongRecord> songs;
    while (statement.Step())
        songs.push_back(ReadSong(statement));
    return songs;
}

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Members are built in declaration order: db opens the file, schemaMade applies schema and layout,
// and only then are the statements prepared, since preparing against a missing table fails.
struct SqliteStore::Statements {
    explicit Statements(const std::string& fileName) : db(fileName) {}
    Statement Make(std::string_view sql) { return Statement(db.Handle(), sql); }
    bool MakeSchema() {
        db.Execute(kSchema);
        UpdateLayout();
        return true;
    }
    // The layout number lives in the file's user_version, which is 0 in a new file.
    int Layout() {
        Statement version(db.Handle(), "PRAGMA user_version");
        return version.Step() ? static_cast<int>(version.Int(0)) : 0;
    }
    // Rebuilds the word tables from the songs and lyrics, once, under the write lock so
    // that a second process opening the file meanwhile waits and then finds it done.
    void UpdateLayout() {
        // An up-to-date file returns here without taking the write lock.
        if (Layout() >= kLayout)
            return;
        // BEGIN IMMEDIATE takes the write lock at once, so another process upgrading the same file
        // waits here, within the busy timeout, instead of rebuilding too.
        db.Execute("BEGIN IMMEDIATE");
        try {
            // Checked again under the lock: another process may have finished while this one
            // waited.
            if (Layout() < kLayout) {
                db.Execute(kWordTables);
                RefillWords();
                // Set inside the transaction, so a failed rebuild rolls back with it and runs
                // again on the next open.
                db.Execute(("PRAGMA user_version = " + std::to_string(kLayout)).c_str());
            }
        } catch (...) {
            // Undoes dropped or half-filled tables; the rethrow then makes the store's constructor
            // fail.
            db.Execute("ROLLBACK");
            throw;
        }
        db.Execute("COMMIT");
    }
    // Lyrics are indexed by their title and singer, not by the lyric text.
    void RefillWords() {
        Statement songs(db.Handle(), "SELECT id, title, singer, album FROM songs");
        Statement putSong(db.Handle(),
                          "INSERT INTO songs_fts(rowid, title, singer, album) VALUES(?, ?, ?, ?)");
        while (songs.Step())
            putSong
                .Bind(songs.Int(0), IndexText(songs.Text(1)), IndexText(songs.Text(2)),
                      IndexText(songs.Text(3)))
                .Run();
        Statement lyrics(db.Handle(), "SELECT id, title, singer FROM lyrics");
        Statement putLyric(db.Handle(), "INSERT INTO lyrics_fts(rowid, words) VALUES(?, ?)");
        while (lyrics.Step())
            putLyric.Bind(lyrics.Int(0), IndexText(lyrics.Text(1) + " " + lyrics.Text(2))).Run();
    }

    Database db;
    // Before any statement below is prepared against the tables.
    bool schemaMade = MakeSchema();
    Statement begin = Make("BEGIN IMMEDIATE");
    Statement commit = Make("COMMIT");
    Statement rollback = Make("ROLLBACK");
    // Upsert keyed on path: a known path keeps its id, hits and plays and takes the new details,
    // and RETURNING gives the id in both cases.
    Statement putSong = Make(
        "INSERT INTO songs(path, title, singer, album, size, modified, bitrate, length_ms, kind)"
        " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(path) DO UPDATE SET"
        " title = excluded.title, singer = excluded.singer, album = excluded.album,"
        " size = excluded.size, modified = excluded.modified, bitrate = excluded.bitrate,"
        " length_ms = excluded.length_ms, kind = excluded.kind RETURNING id");
    // Song words are replaced by deleting the old ones and inserting new ones under the same
    // rowid.
    Statement deleteSongWords = Make("DELETE FROM songs_fts WHERE rowid = ?");
    Statement putSongWords =
        Make("INSERT INTO songs_fts(rowid, title, singer, album) VALUES(?, ?, ?, ?)");
    Statement songByPath = Make("SELECT " SONG_COLUMNS " FROM songs WHERE path = ?");
    Statement songById = Make("SELECT " SONG_COLUMNS " FROM songs WHERE id = ?");
    // Paths compared by their first bytes, not LIKE: a folder name may hold "%" or "_".
    Statement pathsUnder =
        Make("SELECT path FROM songs WHERE substr(path, 1, length(?1)) = ?1 ORDER BY path");
    Statement deleteSong = Make("DELETE FROM songs WHERE id = ?");
    Statement lyricIdOfSong = Make("SELECT id FROM lyrics WHERE song_id = ?");
    Statement deleteLyric = Make("DELETE FROM lyrics WHERE id = ?");
    Statement deleteLyricWords = Make("DELETE FROM lyrics_fts WHERE rowid = ?");
    Statement putLyricWords = Make("INSERT INTO lyrics_fts(rowid, words) VALUES(?, ?)");
    // Copies the song's title, singer and album into its lyric; with no song of id ?1 the SELECT
    // gives no row, so nothing is stored or returned. A second lyric overwrites the first, keeping
    // its id.
    Statement putSongLyric = Make(
        "INSERT INTO lyrics(song_id, title, singer, album, lyric, reported)"
        " SELECT id, title, singer, album, ?2, 0 FROM songs WHERE id = ?1"
        " ON CONFLICT(song_id) DO UPDATE SET title = excluded.title, singer = excluded.singer,"
        " album = excluded.album, lyric = excluded.lyric RETURNING id, title, singer");
    // The conflict target matches the partial index lyrics_reported, so reporting the same title
    // and singer again only replaces the text.
    Statement putReportedLyric = Make(
        "INSERT INTO lyrics(song_id, title, singer, album, lyric, reported)"
        " VALUES(NULL, ?, ?, '', ?, 1) ON CONFLICT(title, singer) WHERE reported = 1"
        " DO UPDATE SET lyric = excluded.lyric RETURNING id");
    Statement songCount = Make("SELECT value FROM counters WHERE name = 'songs'");
    Statement pageAll =
        Make("SELECT " SONG_COLUMNS " FROM songs ORDER BY id DESC LIMIT ? OFFSET ?");
    // Counting stops past kCountedMatches: a common word reads no more of its list.
    Statement countMatches =
        Make("SELECT count(*) FROM (SELECT rowid FROM songs_fts WHERE songs_fts MATCH ? LIMIT ?)");
    // The page is cut in the word table by rowid, then its songs are read by id; IN keeps no
    // order, so the outer ORDER BY restores newest first.
    Statement pageMatches = Make("SELECT " SONG_COLUMNS
                                 " FROM songs WHERE id IN (SELECT rowid FROM songs_fts WHERE"
                                 " songs_fts MATCH ? ORDER BY rowid DESC LIMIT ? OFFSET ?)"
                                 " ORDER BY id DESC");
    Statement randomSmall = Make("SELECT " SONG_COLUMNS " FROM songs ORDER BY random() LIMIT ?");
    // Two subqueries: one SELECT with both min() and max() would scan the whole table.
    Statement idRange = Make("SELECT (SELECT min(id) FROM songs), (SELECT max(id) FROM songs)");
    // The lookup PickRandomSongs calls: the first song with an id at or above the drawn one.
    Statement songAtOrAfter =
        Make("SELECT " SONG_COLUMNS " FROM songs WHERE id >= ? ORDER BY id LIMIT 1");
    // Ordered by the songs_heat index alone (its entries end with the id), so the start
    // page reads only its first rows.
    Statement hot =
        Make("SELECT " SONG_COLUMNS " FROM songs ORDER BY hits + plays DESC, id DESC LIMIT ?");
    Statement newest = Make("SELECT " SONG_COLUMNS " FROM songs ORDER BY id DESC LIMIT ?");
    Statement countHit = Make("UPDATE songs SET hits = hits + 1 WHERE id = ?");
    Statement countPlay = Make("UPDATE songs SET plays = plays + 1 WHERE id = ?");
    Statement addPlay = Make(
        "INSERT INTO plays(at, title, singer, album, bitrate, address, song_id)"
        " VALUES(?, ?, ?, ?, ?, ?, ?)");
    Statement playCount = Make("SELECT count(*) FROM plays");
    // instr rather than LIKE, so % and _ in a title are plain characters; SQLite's lower() folds
    // ASCII letters only. An empty singer matches every singer.
    Statement lyricsContaining = Make(
        "SELECT id, title, singer, album FROM lyrics WHERE reported = ?1"
        " AND instr(lower(title), lower(?2)) > 0"
        " AND (?3 = '' OR instr(lower(singer), lower(?3)) > 0) ORDER BY id LIMIT ?4");
    // Word search over titles and singers in lyrics_fts, limited by ?1 to song lyrics or reported
    // ones.
    Statement lyricsWithWords = Make(
        "SELECT l.id, l.title, l.singer, l.album FROM lyrics_fts f JOIN lyrics l"
        " ON l.id = f.rowid WHERE lyrics_fts MATCH ?2 AND l.reported = ?1 ORDER BY l.id"
        " LIMIT ?3");
    Statement lyricById = Make("SELECT lyric FROM lyrics WHERE id = ?");
    // Each transaction adds segments to the word tables; reading a common word newest
    // first goes through every segment, so a large change merges them into one.
    Statement optimizeSongWords = Make("INSERT INTO songs_fts(songs_fts) VALUES('optimize')");
    Statement optimizeLyricWords = Make("INSERT INTO lyrics_fts(lyrics_fts) VALUES('optimize')");
};

namespace {
// After a transaction that changed this many songs the word tables are merged (a
// million songs' take a few seconds).
constexpr int kChangesBeforeMerge = 1000;
}  // namespace

SqliteStore::SqliteStore(const std::string& fileName)
    : s_(std::make_unique<Statements>(fileName)) {}

// Defined here, where Statements is complete, as unique_ptr's deleter requires.
SqliteStore::~SqliteStore() = default;

// changes_ is cleared here and raised by PutSong and RemoveSongByPath, so a commit of, say, 1500
// stored songs merges both word tables, while 999 does not. A throw rolls back everything work
// did, skips the merge and is rethrown.
void SqliteStore::InTransaction(const std::function<void()>& work) {
    std::lock_guard lock(mutex_);
    changes_ = 0;
    s_->begin.Bind().Run();
    try {
        work();
    } catch (...) {
        s_->rollback.Bind().Run();
        throw;
    }
    s_->commit.Bind().Run();
    if (changes_ >= kChangesBeforeMerge) {
        s_->optimizeSongWords.Bind().Run();
        s_->optimizeLyricWords.Bind().Run();
    }
}

std::int64_t SqliteStore::PutSong(const SongRecord& song) {
    std::lock_guard lock(mutex_);
    auto& put = s_->putSong.Bind(song.path, song.title, song.singer, song.album, song.sizeBytes,
                                 song.modified, song.bitrateKbps, song.lengthMs,
                                 static_cast<int>(song.kind));
    // No RETURNING row means the song was not stored.
    if (!put.Step())
        throw StoreError("song not stored: " + song.path);
    const std::int64_t id = put.Int(0);
    put.Run();
    ++changes_;
    s_->deleteSongWords.Bind(id).Run();
    s_->putSongWords.Bind(id, IndexText(song.title), IndexText(song.singer), IndexText(song.album))
        .Run();
    return id;
}

std::optional<SongRecord> SqliteStore::SongByPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto& q = s_->songByPath.Bind(path);
    if (!q.Step())
        return std::nullopt;
    SongRecord song = ReadSong(q);
    q.Run();
    return song;
}

// Matches leading bytes, so a folder without its trailing separator also takes neighbours:
// "/music/a" matches "/music/ab/x".
std::vector<std::string> SqliteStore::PathsUnder(const std::string& folder) {
    std::lock_guard lock(mutex_);
    auto& q = s_->pathsUnder.Bind(folder);
    std::vector<std::string> paths;
    while (q.Step())
        paths.push_back(q.Text(0));
    return paths;
}

// The lyric goes first through SetSongLyric, because the cascade from deleting the song removes
// the lyric row but not its entry in lyrics_fts.
void SqliteStore::RemoveSongByPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    const std::optional<SongRecord> song = SongByPath(path);
    if (!song)
        return;
    SetSongLyric(song->id, "");
    ++changes_;
    s_->deleteSongWords.Bind(song->id).Run();
    s_->deleteSong.Bind(song->id).Run();
}

// An empty lyric deletes the song's lyric and its words; other text is upserted and its words
// rebuilt from the title and singer stored in the lyric row. An id with no song changes nothing.
void SqliteStore::SetSongLyric(std::int64_t songId, const std::string& lyric) {
    std::lock_guard lock(mutex_);
    if (lyric.empty()) {
        auto& q = s_->lyricIdOfSong.Bind(songId);
        if (!q.Step())
            return;
        const std::int64_t lyricId = q.Int(0);
        q.Run();
        s_->deleteLyricWords.Bind(lyricId).Run();
        s_->deleteLyric.Bind(lyricId).Run();
        return;
    }
    auto& put = s_->putSongLyric.Bind(songId, lyric);
    if (!put.Step())
        return;  // no such song
    const std::int64_t lyricId = put.Int(0);
    // Read before Run, since the columns are valid only while the statement stands on its row.
    const std::string words = IndexText(put.Text(1) + " " + put.Text(2));
    put.Run();
    s_->deleteLyricWords.Bind(lyricId).Run();
    s_->putLyricWords.Bind(lyricId, words).Run();
}

std::optional<SongRecord> SqliteStore::SongById(std::int64_t id) {
    std::lock_guard lock(mutex_);
    auto& q = s_->songById.Bind(id);
    if (!q.Step())
        return std::nullopt;
    SongRecord song = ReadSong(q);
    q.Run();
    return song;
}

// Every word must match. The count stops at kCountedMatches + 1: with a cap of 1000 and 5000
// matches it reads 1001, so more becomes true and total shows 1000.
SearchPage SqliteStore::Search(const std::string& query, std::int64_t offset, int limit) {
    std::lock_guard lock(mutex_);
    SearchPage page;
    const std::string expression = MatchExpression(query, true);
    // Blanks alone list every song; punctuation alone gives an empty expression and no songs.
    const bool everything = query.find_first_not_of(" \t\r\n") == std::string::npos;
    if (everything) {
        page.total = SongCount();
        page.items = ReadSongs(s_->pageAll.Bind(limit, offset));
        return page;
    }
    if (expression.empty())
        return page;  // only punctuation: nothing can match
    auto& count = s_->countMatches.Bind(expression, kCountedMatches + 1);
    page.total = count.Step() ? count.Int(0) : 0;
    count.Run();
    page.more = page.total > kCountedMatches;
    page.total = std::min(page.total, kCountedMatches);
    page.items = ReadSongs(s_->pageMatches.Bind(expression, limit, offset));
    return page;
}

// The test is on ids, not on the count: three songs with lowest id 1 and highest 50000 take the
// drawing path. An empty table reads both NULLs as 0, so the random sort runs and returns nothing.
std::vector<SongRecord> SqliteStore::RandomSongs(int count) {
    std::lock_guard lock(mutex_);
    auto& range = s_->idRange.Bind();
    range.Step();
    const std::int64_t low = range.Int(0);
    const std::int64_t high = range.Int(1);
    range.Run();
    if (high - low < kRandomSortLimit)
        return ReadSongs(s_->randomSmall.Bind(count));
    return PickRandomSongs(low, high, count, [this](std::int64_t id) {
        auto& q = s_->songAtOrAfter.Bind(id);
        std::optional<SongRecord> song;
        if (q.Step())
            song = ReadSong(q);
        q.Run();
        return song;
    });
}

std::vector<SongRecord> SqliteStore::HotSongs(int count) {
    std::lock_guard lock(mutex_);
    return ReadSongs(s_->hot.Bind(count));
}

std::vector<SongRecord> SqliteStore::NewestSongs(int count) {
    std::lock_guard lock(mutex_);
    return ReadSongs(s_->newest.Bind(count));
}

std::int64_t SqliteStore::SongCount() {
    std::lock_guard lock(mutex_);
    auto& q = s_->songCount.Bind();
    const std::int64_t n = q.Step() ? q.Int(0) : 0;
    q.Run();
    return n;
}

// True when a song had this id: sqlite3_changes reports the rows changed by the connection's last
// completed statement, read while the lock is still held.
bool SqliteStore::CountHit(std::int64_t songId) {
    std::lock_guard lock(mutex_);
    s_->countHit.Bind(songId).Run();
    return sqlite3_changes(s_->db.Handle()) > 0;
}

// The song's plays count rises only when songId is given; an id matching no song changes nothing
// there.
void SqliteStore::AddPlay(const PlayReport& report, std::optional<std::int64_t> songId) {
    std::lock_guard lock(mutex_);
    s_->addPlay
        .Bind(NowSeconds(), report.title, report.singer, report.album, report.bitrateKbps,
              report.address, songId)
        .Run();
    if (songId)
        s_->countPlay.Bind(*songId).Run();
}

// The passed title and singer index the words; they equal the stored ones, since the conflict is
// found by them.
void SqliteStore::AddReportedLyric(const std::string& title, const std::string& singer,
                                   const std::string& lyric) {
    std::lock_guard lock(mutex_);
    auto& put = s_->putReportedLyric.Bind(title, singer, lyric);
    if (!put.Step())
        return;
    const std::int64_t lyricId = put.Int(0);
    put.Run();
    s_->deleteLyricWords.Bind(lyricId).Run();
    s_->putLyricWords.Bind(lyricId, IndexText(title + " " + singer)).Run();
}

// TitleAndSinger matches substrings and needs a title; otherwise any word of title or singer may
// match. Song lyrics (reported 0) are searched first and reported ones only when none turn up, so
// one answer never mixes the two.
std::vector<LyricHit> SqliteStore::SearchLyrics(const std::string& title, const std::string& singer,
                                                LyricMatch match, int limit) {
    std::lock_guard lock(mutex_);
    const std::string expression = MatchExpression(title + " " + singer, false);
    if (match == LyricMatch::TitleAndSinger ? title.empty() : expression.empty())
        return {};
    for (int reported : {0, 1}) {
        Statement& q = match == LyricMatch::TitleAndSinger
                           ? s_->lyricsContaining.Bind(reported, title, singer, limit)
                           : s_->lyricsWithWords.Bind(reported, expression, limit);
        std::vector<LyricHit> hits;
        while (q.Step())
            hits.push_back(LyricHit{q.Int(0), q.Text(1), q.Text(2), q.Text(3)});
        if (!hits.empty())
            return hits;
    }
    return {};
}

std::optional<std::string> SqliteStore::LyricById(std::int64_t id) {
    std::lock_guard lock(mutex_);
    auto& q = s_->lyricById.Bind(id);
    if (!q.Step())
        return std::nullopt;
    std::string lyric = q.Text(0);
    q.Run();
    return lyric;
}

std::int64_t SqliteStore::PlayCount() {
    std::lock_guard lock(mutex_);
    auto& q = s_->playCount.Bind();
    const std::int64_t n = q.Step() ? q.Int(0) : 0;
    q.Run();
    return n;
}

}  // namespace velmo::server
