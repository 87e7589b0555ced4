// The automatic lookup's local paths: the lyric folder search over 10 000 lyric files,
// and a track with a lyric beside it, from the playing report (the lookup worker starting)
// to the lyric parsed and ready to show (its completion run on the main thread).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/MainThread.h"
#include "core/base/Workers.h"
#include "core/lyrics/LyricHandle.h"
#include "core/lyricservice/FolderSearch.h"
#include "core/lyricservice/LyricThreads.h"

namespace {

namespace fs = std::filesystem;

// A folder that is removed when the benchmark ends.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "velmo-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() { fs::remove_all(path); }
    std::string folder() const { return path.string() + "/"; }
};

void Touch(const fs::path& file, const std::string& bytes = {}) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// 10 000 names like a real collection: Chinese and Latin titles and singers, none of
// which matches the track looked for, so the whole folder is walked and scored.
void FillCollection(const ScratchFolder& dir, int count) {
    const char* titles[] = {"月光下的城市", "Walking Home", "晚风", "Summer Rain Again", "旧时光"};
    const char* singers[] = {"林一", "The Lanterns", "陈小雨", "Blue Avenue"};
    for (int i = 0; i < count; ++i)
        Touch(dir.path / (std::string(titles[i % 5]) + " " + std::to_string(i) + " " +
                          singers[i % 4] + ".lrc"));
}

void BM_FolderSearch10000(benchmark::State& state) {
    ScratchFolder dir;
    FillCollection(dir, 10'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            velmo::FindFolderLyric(dir.folder(), "Night Train", "Nobody Known"));
}
BENCHMARK(BM_FolderSearch10000)->Unit(benchmark::kMillisecond);

void BM_SiblingLyricToDisplay(benchmark::State& state) {
    ScratchFolder dir;
    FillCollection(dir, 1'000);  // the lyric folder is not needed, but present
    std::string lyric;
    for (int i = 0; i < 60; ++i)
        lyric += "[00:" + std::to_string(10 + i % 50) + ".00]一行有些长度的歌词 line " +
                 std::to_string(i) + "\r\n";
    Touch(dir.path / "song.lrc", lyric);
    velmo::ManualMainLoop main;
    velmo::WorkerRegistry workers(main);
    velmo::TLyricHandle display;
    for (auto _ : state) {
        velmo::LookupRequest request;
        request.fileName = dir.folder() + "song.mp3";
        request.title = "song";
        request.artist = "singer";
        request.lyricFolder = dir.folder();
        bool shown = false;
        velmo::TLrcTextThread::Start(workers, nullptr, request, [&](const velmo::LookupResult& r) {
            display.Parse(r.text);
            display.Sort();
            shown = true;
        });
        main.pumpUntil([&] { return shown; });
    }
    workers.shutdown();
}
BENCHMARK(BM_SiblingLyricToDisplay)->Unit(benchmark::kMillisecond);

}  // namespace
