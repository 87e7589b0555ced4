// ShowText of the desktop lyric strip: a 40-character Chinese line on a 1870 × 120 strip
// (a 1920-pixel screen), each call a new text, so every call draws. Offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "ui/windows/TQorDeskTopLrc.h"

namespace {

QApplication& App() {
    static std::unique_ptr<QApplication> app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char arg0[] = "bench_desktoplrc";
        static char* argv[] = {arg0, nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

// Forty characters; the last one changes so that every call has a new text.
std::string Line(int i) {
    static const char* const kEnds[] = {"啊", "呀"};
    return "我们一起走过的那些日子像风一样吹过心头留下温暖的回忆还有那首唱不完的歌谣轻轻地" +
           std::string(kEnds[i % 2]);
}

void ShowTextOnStrip(benchmark::State& state, int fontSize, bool composited) {
    App();
    velmo::TQorDeskTopLrc strip;
    strip.setGeometry(25, 900, 1870, 120);
    strip.SetFontName("Noto Sans CJK SC");
    strip.SetFontSize(fontSize);
    strip.SetGradient(0x00FFE0BF, 0x00ED802F);
    strip.SetOutlineColor(0x0047240B);
    strip.SetComposited(composited);
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        strip.ShowText(Line(i++));
        benchmark::DoNotOptimize(strip.Picture().constBits());
    }
    state.counters["lines"] = static_cast<double>(strip.DrawCount());
}

// The skins' 34-pixel letters: one line.
void BM_ShowText40Chinese(benchmark::State& state) {
    ShowTextOnStrip(state, 34, true);
}
// 48-pixel letters: the line is wider than the strip and wraps.
void BM_ShowText40ChineseWrapped(benchmark::State& state) {
    ShowTextOnStrip(state, 48, true);
}
// No compositor: the opaque letters and the window's shape are made as well.
void BM_ShowText40ChineseShaped(benchmark::State& state) {
    ShowTextOnStrip(state, 34, false);
}

}  // namespace

BENCHMARK(BM_ShowText40Chinese)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowText40ChineseWrapped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowText40ChineseShaped)->Unit(benchmark::kMillisecond);
