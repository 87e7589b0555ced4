// The web server's speed: catalogue search over 100 000 songs (p50/p99), 200 clients
// at once for 30 seconds, and indexing 1000 tagged files.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include <malloc.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "server/GeneratedCatalogue.h"
#include "server/Indexer.h"
#include "server/SqliteStore.h"
#include "server/WebServer.h"

namespace fs = std::filesystem;
using namespace velmo::server;

namespace {

constexpr int kCatalogueSongs = 100000;

// Made once per process by the static initialiser; the exit handler cannot capture, so it builds
// the same path again from the process id, and the error_code form keeps a failed removal from
// throwing at exit.
fs::path BenchFolder() {
    static const fs::path folder = [] {
        fs::path p =
            fs::temp_directory_path() / ("velmo-bench-server-" + std::to_string(::getpid()));
        fs::create_directories(p);
        std::atexit([] {
            std::error_code e;
            fs::remove_all(
                fs::temp_directory_path() / ("velmo-bench-server-" + std::to_string(::getpid())),
                e);
        });
        return p;
    }();
    return folder;
}

// 100 000 songs in one catalogue file, made once per run.
SqliteStore& LargeCatalogue() {
    // Built on the first call only, and every caller fetches it before its timed loop; seed 7 is
    // the one make_catalogue uses, so both make the same songs.
    static std::unique_ptr<SqliteStore> store = [] {
        auto s = std::make_unique<SqliteStore>((BenchFolder() / "large.db").string());
        std::mt19937 random(7);
        // One transaction for all 100 000 puts instead of one per song.
        s->InTransaction([&] {
            for (int i = 0; i < kCatalogueSongs; ++i)
                s->PutSong(bench::MakeSong(i, random));
        });
        return s;
    }();
    return *store;
}

// What users type: a singer, a title word, two words, a rare name, a common character.
const char* const kQueries[] = {"林小雨", "moon",    "river night", "星河",     "copper rain",
                                "Holt",   "月光 河", "garden 12",   "雨",       "lantern summer",
                                "陈远",   "glass",   "晚安城市",    "Reed Lena"};

// CPU time of the calling thread alone, in microseconds; time the thread waits or is descheduled
// does not count.
double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// As velmo-server's main does: freed memory stays in the heap instead of going back to
// the system after every large search, which with many threads costs page-table flushes.
void KeepFreedMemory() {
    // Blocks under 16 MiB come from the heap rather than their own mappings, and the top of the
    // heap is given back only when more than 64 MiB of it is free.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Wall-clock percentiles, and (when given) those of the searching thread's own CPU time,
// which a machine shared with other work does not inflate.
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros,
                       std::vector<double> cpuMicros = {}) {
    // Sorts in place and takes index floor(q·(n−1)): with 200 samples, q 0.99 gives 197.01, so
    // element 197.
    auto at = [](std::vector<double>& v, double q) {
        std::sort(v.begin(), v.end());
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
    };
    // Without samples, size() − 1 would wrap around, so nothing is reported.
    if (micros.empty())
        return;
    state.counters["p50_us"] = at(micros, 0.50);
    state.counters["p99_us"] = at(micros, 0.99);
    // The calls above left micros sorted, so its last element is the maximum.
    state.counters["max_us"] = micros.back();
    if (!cpuMicros.empty()) {
        state.counters["p50_cpu_us"] = at(cpuMicros, 0.50);
        state.counters["p99_cpu_us"] = at(cpuMicros, 0.99);
    }
}

// One page of results (30) with the total, straight from the store.
void CatalogueSearch(benchmark::State& state) {
    SqliteStore& store = LargeCatalogue();
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMicros();
        // Queries are taken round-robin, first page of 30, so every kind of query is in the
        // percentiles.
        SearchPage page = store.Search(kQueries[next++ % std::size(kQueries)], 0, 30);
        // Keeps the compiler from dropping the result and with it the search.
        benchmark::DoNotOptimize(page);
        cpuMicros.push_back(ThreadCpuMicros() - cpuStart);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    ReportPercentiles(state, micros, cpuMicros);
}
BENCHMARK(CatalogueSearch)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// Each query alone, to see which kind of query costs what.
void CatalogueSearchQuery(benchmark::State& state) {
    SqliteStore& store = LargeCatalogue();
    // DenseRange below registers one run per query, and the run's argument is that query's index
    // in kQueries.
    const char* query = kQueries[static_cast<std::size_t>(state.range(0))];
    std::int64_t total = 0;
    for (auto _ : state)
        total = store.Search(query, 0, 30).total;
    state.SetLabel(query);
    state.counters["matches"] = static_cast<double>(total);
}
BENCHMARK(CatalogueSearchQuery)
    ->DenseRange(0, std::size(kQueries) - 1)
    ->Unit(benchmark::kMicrosecond);

struct RunningServer {
    explicit RunningServer(SqliteStore& store) : server(store, ServerOptions{"1001", ""}) {
        server.SetLogging(false);
        // Port 0 lets the system pick a free port; the port Bind returns is the one the clients
        // connect to.
        port = server.Bind("127.0.0.1", 0);
        thread = std::thread([this] { server.Run(); });
        // Waits until the server thread reports running, so the first request is not sent before
        // it serves.
        while (!server.IsRunning())
            std::this_thread::yield();
    }
    // Stop before join: the thread ends only when Run returns, and the server it runs is a member
    // destroyed after this body.
    ~RunningServer() {
        server.Stop();
        thread.join();
    }
    WebServer server;
    int port = 0;
    std::thread thread;
};

// The same searches through HTTP, one client with a kept-alive connection.
void CatalogueSearchOverHttp(benchmark::State& state) {
    RunningServer running(LargeCatalogue());
    // One kept-alive connection with Nagle's delay off, so no request pays for a new connection or
    // for waiting on small packets.
    httplib::Client client("127.0.0.1", running.port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::vector<double> micros;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Encoded because the queries hold Chinese characters and spaces.
        const auto res = client.Get("/api/search?q=" + httplib::detail::encode_query_param(
                                                           kQueries[next++ % std::size(kQueries)]));
        if (!res || res->status != 200)
            state.SkipWithError("search failed");
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(CatalogueSearchOverHttp)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// 200 clients on 127.0.0.1, each fetching the random list and searching in turn, for 30 s
// (VELMO_BENCH_CLIENT_SECONDS shortens it). Any failed request is an error.
void ConcurrentClients(benchmark::State& state) {
    // Set before the server and clients start, so every later allocation follows it.
    KeepFreedMemory();
    RunningServer running(LargeCatalogue());
    const char* secondsText = std::getenv("VELMO_BENCH_CLIENT_SECONDS");
    // Values that atoi reads as zero or less, non-numbers included, become one second.
    const int seconds = secondsText ? std::max(1, std::atoi(secondsText)) : 30;
    constexpr int kClients = 200;
    for (auto _ : state) {
        std::atomic<long> done{0};
        std::atomic<long> failed{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", running.port);
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                client.set_read_timeout(30, 0);
                // Starting at the client's number spreads the clients over the queries; even c
                // begins with the random list, odd c with a search, and each then alternates.
                std::size_t next = static_cast<std::size_t>(c);
                // Stop is only seen between requests, so joining waits for each client's last
                // request to finish.
                while (!stop) {
                    const bool random = next % 2 == 0;
                    const std::string path =
                        random ? "/mpost/rndmusic.asp"
                               : "/api/search?q=" + httplib::detail::encode_query_param(
                                                        kQueries[next % std::size(kQueries)]);
                    ++next;
                    const auto res = client.Get(path);
                    if (!res || res->status != 200)
                        ++failed;
                    else
                        ++done;
                }
            });
        }
        // Process CPU covers the server's and all clients' threads, counted from after the clients
        // were started.
        const double cpuBefore = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        stop = true;
        for (std::thread& t : clients)
            t.join();
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        // Completed requests over the configured seconds, e.g. 600 000 in 30 s give 20 000 per
        // second.
        state.counters["requests_per_s"] = static_cast<double>(done) / seconds;
        // Clients and server share this process: the CPU both spent per request.
        state.counters["cpu_us_per_request"] = done > 0 ? cpu * 1e6 / static_cast<double>(done) : 0;
        state.counters["failed"] = static_cast<double>(failed);
        if (failed > 0)
            state.SkipWithError("requests failed");
    }
}
BENCHMARK(ConcurrentClients)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ID3v2 syncsafe integer: four big-endian bytes of seven bits each, top bit clear; 200 gives 00 00
// 01 48. Only the low 28 bits are kept.
std::string SyncSafe(std::uint32_t v) {
    std::string out(4, '\0');
    for (int i = 3; i >= 0; --i, v >>= 7)
        out[static_cast<std::size_t>(i)] = static_cast<char>(v & 0x7F);
    return out;
}

std::string Id3Tag(const std::string& title, const std::string& artist, const std::string& album) {
    std::string frames;
    // Each ID3v2.4 frame is a four-letter id, the syncsafe size of the payload, two zero flag
    // bytes, then the payload, whose first byte 3 marks UTF-8 text.
    for (const auto& [id, text] : {std::pair{"TIT2", title}, {"TPE1", artist}, {"TALB", album}}) {
        const std::string payload = "\3" + text;
        frames += id + SyncSafe(static_cast<std::uint32_t>(payload.size())) + std::string(2, '\0') +
                  payload;
    }
    // Ten-byte header: ID3, version 4 with revision 0, no flags, then the syncsafe size of the
    // frames, which does not count the header.
    return "ID3\x04" + std::string(2, '\0') + SyncSafe(static_cast<std::uint32_t>(frames.size())) +
           frames;
}

// 1000 MP3 files of 5 s, each with its own tag: one encoding by ffmpeg, tags put in front.
fs::path ThousandFiles() {
    // Made once: ffmpeg encodes a 5 s tone with no ID3 tag and no Xing header, and each file is
    // its own tag in front of those same audio bytes.
    static const fs::path folder = [] {
        const fs::path dir = BenchFolder() / "thousand";
        fs::create_directories(dir);
        const fs::path plain = BenchFolder() / "plain.mp3";
        const std::string command =
            "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:duration=5 "
            "-codec:a libmp3lame -b:a 128k -id3v2_version 0 -write_xing 0 '" +
            plain.string() + "'";
        // A failure leaves the static empty, so later calls do not retry and the benchmark reports
        // the error.
        if (std::system(command.c_str()) != 0)
            return fs::path();
        std::ifstream in(plain, std::ios::binary);
        const std::string audio((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // A generator of its own, so these tags do not depend on whether the large catalogue was
        // built.
        std::mt19937 random(11);
        for (int i = 0; i < 1000; ++i) {
            std::ofstream out(dir / (std::to_string(i) + ".mp3"), std::ios::binary);
            const SongRecord song = bench::MakeSong(i, random);
            out << Id3Tag(song.title, song.singer, song.album) << audio;
        }
        return dir;
    }();
    return folder;
}

// A fresh catalogue each round: every file is read.
void IndexThousandFiles(benchmark::State& state) {
    const fs::path folder = ThousandFiles();
    if (folder.empty()) {
        state.SkipWithError("ffmpeg could not make the test file");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new file name each round, so every store starts empty; opening it is not timed, and
        // the files stay until the folder is removed at exit.
        SqliteStore store((BenchFolder() / ("index" + std::to_string(round++) + ".db")).string());
        state.ResumeTiming();
        const IndexReport report = IndexFolder(store, folder.string());
        // Each round must add all 1000 files, since the store starts empty.
        if (report.added != 1000)
            state.SkipWithError("not every file was indexed");
    }
}
BENCHMARK(IndexThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
