// The playlist with 10 000 entries: saving it (which reads the old file first, as every
// save does), loading it, and sorting it by caption.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/playlist/PlaylistFile.h"
#include "core/playlist/PlaylistItems.h"

namespace {

constexpr int kEntries = 10000;

void FillPlaylist(velmo::TDDPlaylistItems& items, int count) {
    velmo::TPlaylistUpdate update(items);
    for (int i = 0; i < count; ++i) {
        velmo::TDDPlaylistItem& e = items.Add();
        const std::string n = std::to_string((i * 7919) % count);
        e.Title = "\xE6\xAD\x8C\xE6\x9B\xB2 " + n + " & <Live>";
        e.Artist = (i % 3 == 0) ? "\xE6\xAD\x8C\xE6\x89\x8B" : "Some Band";
        e.Caption = velmo::MakeCaption(e.Title, e.Artist);
        e.FileName = "/home/user/\xE9\x9F\xB3\xE4\xB9\x90/album " + std::to_string(i / 12) + "/" +
                     n + " - track.flac";
        e.ISURL = i % 50 == 0;
        e.LongTime = (180.0 + i % 240) / 86400;
    }
}

// A folder of its own for the benchmark's playlist file, removed at the end.
class TempFolder {
  public:
    TempFolder() {
        char tmpl[] = "/tmp/velmo-bench-playlist-XXXXXX";
        path_ = std::string(::mkdtemp(tmpl)) + "/";
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string file(const char* name) const { return path_ + name; }

  private:
    std::string path_;
};

void BM_SavePlaylist10k(benchmark::State& state) {
    TempFolder dir;
    const std::string path = dir.file("Default.pls");
    velmo::TPlainPlaylistOwner owner;
    velmo::TDDPlaylistItems items(owner);
    FillPlaylist(items, kEntries);
    velmo::WritePlaylist(path, items);
    for (auto _ : state) {
        if (!velmo::WritePlaylist(path, items))
            state.SkipWithError("save failed");
    }
    state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024;
}
BENCHMARK(BM_SavePlaylist10k)->Unit(benchmark::kMillisecond);

void BM_LoadPlaylist10k(benchmark::State& state) {
    TempFolder dir;
    const std::string path = dir.file("Default.pls");
    {
        velmo::TPlainPlaylistOwner owner;
        velmo::TDDPlaylistItems items(owner);
        FillPlaylist(items, kEntries);
        velmo::WritePlaylist(path, items);
    }
    for (auto _ : state) {
        velmo::TPlainPlaylistOwner owner;
        velmo::TDDPlaylistItems items(owner);
        velmo::ReadPlaylist(path, items);
        if (items.Count() != kEntries)
            state.SkipWithError("load lost entries");
    }
}
BENCHMARK(BM_LoadPlaylist10k)->Unit(benchmark::kMillisecond);

void BM_SortByCaption10k(benchmark::State& state) {
    velmo::TPlainPlaylistOwner owner;
    velmo::TDDPlaylistItems items(owner);
    FillPlaylist(items, kEntries);
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        items.Sort(6, seed++);  // start every round from a fresh random order
        state.ResumeTiming();
        items.Sort(0);
    }
}
BENCHMARK(BM_SortByCaption10k)->Unit(benchmark::kMillisecond);

}  // namespace
