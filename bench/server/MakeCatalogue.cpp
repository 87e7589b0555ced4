// make_catalogue --db DB --songs N: fills an empty catalogue (an SQLite file or a
// PostgreSQL address, as velmo-server's --db) with N generated songs, through the store's
// own PutSong, so rows and index words are exactly what indexing writes.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <algorithm>
#include "server/GeneratedCatalogue.h"

using namespace velmo::server;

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
