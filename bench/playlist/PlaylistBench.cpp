// The playlist with 10 000 entries: saving it (which reads the old file first, as a save
// without a running player's store does), loading it, and sorting it by caption. And the
// main thread's cost of adding one file to a playlist of 100 000 entries, with the save
// it causes, against the old way of reading and writing the whole file after each file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/base/MainThread.h"
#include "core/base/Timer.h"
#include "core/base/Workers.h"
#include "core/playlist/LocalFileEntry.h"
#include "core/playlist/PlaylistFile.h"
#include "core/playlist/PlaylistItems.h"
#include "core/playlist/PlaylistSaver.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kLongList = 100000;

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

// One file added to 100 000 entries, as the player does it: the entry (named after the
// file; its tags come from a worker), the request to save, and, when the save starts, the
// copy of the entries handed to the worker. Every round is its own burst, so the copy is
// paid each time; the worker's write is not timed.
void BM_AddOneFileTo100k(benchmark::State& state) {
    TempFolder dir;
    velmo::TPlainPlaylistOwner owner;
    velmo::TDDPlaylistItems items(owner);
    FillPlaylist(items, kLongList);
    velmo::ManualMainLoop loop;
    velmo::WorkerRegistry workers(loop);
    velmo::ManualTimers timers;
    velmo::PlaylistSaver saver(
        dir.file("Default.pls"), timers, [&]() -> const velmo::TDDPlaylistItems& { return items; },
        [&](const velmo::TPlaylistWriteResult& r) {
            if (!r)
                state.SkipWithError("save failed");
        });
    saver.SaveNow();
    saver.RunInBackground(workers, loop);
    const std::string added = "/home/user/\xE9\x9F\xB3\xE4\xB9\x90/new/added track.flac";
    for (auto _ : state) {
        {
            velmo::TPlaylistUpdate update(items);
            velmo::ApplyLocalFileTags(items.Add(), added, velmo::TTags{});
        }
        saver.Changed();
        timers.advance(velmo::PlaylistSaver::kCoalesceMs);
        state.PauseTiming();
        loop.pumpUntil([&] { return !saver.Busy(); }, 60000);
        items.Delete(items.Count() - 1);
        state.ResumeTiming();
    }
    workers.shutdown();
}
BENCHMARK(BM_AddOneFileTo100k)->Unit(benchmark::kMillisecond)->Iterations(20);

// What the worker does for that save: the 100 000 entries into the kept frame of the
// file, serialised and written (off the main thread, once per burst).
void BM_BackgroundSave100k(benchmark::State& state) {
    TempFolder dir;
    velmo::TPlainPlaylistOwner owner;
    velmo::TDDPlaylistItems items(owner);
    FillPlaylist(items, kLongList);
    const velmo::TPlaylistSnapshot entries = velmo::SnapshotEntries(items);
    velmo::PlaylistStore store(dir.file("Default.pls"));
    for (auto _ : state) {
        if (!store.Save(entries))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_BackgroundSave100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The old way, on the main thread after every added file: read the whole file again and
// write it back.
void BM_RereadAndSave100k(benchmark::State& state) {
    TempFolder dir;
    const std::string path = dir.file("Default.pls");
    velmo::TPlainPlaylistOwner owner;
    velmo::TDDPlaylistItems items(owner);
    FillPlaylist(items, kLongList);
    velmo::WritePlaylist(path, items);
    for (auto _ : state) {
        if (!velmo::WritePlaylist(path, items))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_RereadAndSave100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
