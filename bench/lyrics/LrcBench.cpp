// Parsing speed of the LRC scanner on a 1 MB lyric text shaped like real files: header
// tags, lines of Chinese and Latin text, some lines with several time tags, CR LF ends.
#include <benchmark/benchmark.h>

#include <string>

#include "core/lyrics/LyricHandle.h"

namespace {

std::string MakeLyricText(std::size_t bytes) {
    std::string text =
        "[ti:\xE6\x9C\x88\xE4\xBA\xAE]\r\n[ar:Someone]\r\n[al:Album]\r\n"
        "[by:maker]\r\n[offset:-120]\r\n";
    const char* words[] = {"\xE6\x88\x91\xE4\xBB\xAC\xE4\xB8\x80\xE8\xB5\xB7\xE5\x94\xB1",
                           "walking down the road again", "\xE6\x9C\x88\xE5\x85\x89 moonlight",
                           "la la la"};
    char tag[32];
    for (int i = 0; text.size() < bytes; ++i) {
        const int cs = i * 237;
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", (cs / 6000) % 100, (cs / 100) % 60,
                      cs % 100);
        text += tag;
        if (i % 5 == 0) {  // a chorus line with a second time tag
            std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", (cs / 6000 + 3) % 100,
                          (cs / 100) % 60, cs % 100);
            text += tag;
        }
        text += words[i % 4];
        text += "\r\n";
    }
    return text;
}

void BM_ParseLrc1MB(benchmark::State& state) {
    const std::string text = MakeLyricText(1 << 20);
    velmo::TLyricHandle lrc;
    for (auto _ : state) {
        lrc.Parse(text);
        benchmark::DoNotOptimize(lrc.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["lines"] = lrc.Count();
}
BENCHMARK(BM_ParseLrc1MB)->Unit(benchmark::kMillisecond);

void BM_ParseAndSortLrc1MB(benchmark::State& state) {
    const std::string text = MakeLyricText(1 << 20);
    velmo::TLyricHandle lrc;
    for (auto _ : state) {
        lrc.Parse(text);
        lrc.Sort();
        benchmark::DoNotOptimize(lrc.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseAndSortLrc1MB)->Unit(benchmark::kMillisecond);

}  // namespace
