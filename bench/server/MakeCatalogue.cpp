// make_catalogue --db DB --songs N: fills an empty catalogue (an SQLite file or a
// PostgreSQL address, as velmo-server's --db) with N generated songs. Into SQLite through
// the store's own PutSong, so rows and index words are exactly what indexing writes; into
// PostgreSQL, where a round trip per song would take an hour for a million, the same rows
// with the same index words (IndexTextOf, as PgStore::PutSong) are copied in bulk and
// turned into the words column by the same SQL expression as PgStore's.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <algorithm>
#include "server/GeneratedCatalogue.h"
#include "server/PgConnection.h"
#include "server/SearchWords.h"

using namespace velmo::server;

namespace {

// A text field of COPY's text format.
std::string CopyField(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '\t' || c == '\n' || c == '\r')
            out += '\\';
        out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : c;
    }
    return out;
}

void CopySongs(const std::string& db, long first, long last, std::mt19937& random) {
    PgConnection connection(db);
    connection.Execute(
        "CREATE TEMP TABLE new_songs(n bigint, path text, title text, singer text, album text,"
        " size bigint, modified bigint, bitrate integer, length_ms integer, kind integer,"
        " words text)");
    std::string rows;
    for (long i = first; i < last; ++i) {
        const SongRecord song = bench::MakeSong(i, random);
        rows += std::to_string(i) + '\t' + CopyField(song.path) + '\t' + CopyField(song.title) +
                '\t' + CopyField(song.singer) + '\t' + CopyField(song.album) + '\t' +
                std::to_string(song.sizeBytes) + '\t' + std::to_string(song.modified) + '\t' +
                std::to_string(song.bitrateKbps) + '\t' + std::to_string(song.lengthMs) + '\t' +
                std::to_string(static_cast<int>(song.kind)) + '\t' +
                CopyField(IndexTextOf({song.title, song.singer, song.album})) + '\n';
    }
    connection.CopyIn("COPY new_songs FROM STDIN", rows);
    connection.Execute(
        "BEGIN;"
        "INSERT INTO songs(path, title, singer, album, size, modified, bitrate, length_ms, kind,"
        " words) SELECT path, title, singer, album, size, modified, bitrate, length_ms, kind,"
        " array_to_tsvector(string_to_array(words, ' ')) FROM new_songs ORDER BY n;"
        "INSERT INTO song_counts(song_id) SELECT id FROM songs WHERE id >"
        " (SELECT coalesce(max(song_id), 0) FROM song_counts);"
        "UPDATE counters SET value = (SELECT count(*) FROM songs) WHERE name = 'songs';"
        "COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
    std::string db;
    long songs = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--db")
            db = argv[i + 1];
        else if (a == "--songs")
            songs = std::atol(argv[i + 1]);
    }
    if (db.empty() || songs <= 0) {
        std::fputs("usage: make_catalogue --db DB --songs N\n", stderr);
        return 2;
    }
    try {
        const auto store = OpenCatalogue(db, 1);
        if (store->SongCount() != 0) {
            std::fprintf(stderr, "make_catalogue: %s is not empty\n", PrintableDbName(db).c_str());
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        std::mt19937 random(7);
        constexpr long kBatch = 100000;
        for (long first = 0; first < songs; first += kBatch) {
            if (IsPostgresAddress(db))
                CopySongs(db, first, std::min(songs, first + kBatch), random);
            else
                store->InTransaction([&] {
                    for (long i = first; i < std::min(songs, first + kBatch); ++i) {
                        store->PutSong(bench::MakeSong(i, random));
                    }
                });
            std::fprintf(
                stderr, "make_catalogue: %ld songs, %.0f s\n", std::min(songs, first + kBatch),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::printf("make_catalogue: %s holds %lld songs\n", PrintableDbName(db).c_str(),
                    static_cast<long long>(store->SongCount()));
    } catch (const StoreError& e) {
        std::fprintf(stderr, "make_catalogue: %s\n", e.what());
        return 1;
    }
    return 0;
}
