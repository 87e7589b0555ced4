// The content controls on the offscreen platform: one frame of the playlist view over
// 10 000 entries, a lyric display position update with and without redrawing its image
// (100 lines), one spectrum frame, and the work of one 50 ms player tick with all of them
// visible (spectrum frame, lyric position, scrolling title step).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWindow>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/gfx/TDDBitmap32.h"
#include "ui/controls/TScrollText.h"
#include "ui/lyrics/TDDLrcShow.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/visual/TDDVIS.h"

namespace {

using namespace velmo;

QApplication& App();

// Shows a top-level widget and lets the platform expose it, so that repaints reach it.
void ShowExposed(QWidget& widget) {
    App();
    widget.show();
    for (int i = 0; i < 100 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
}

// The application object is main's (bench/support/QtBenchMain.cpp).
QApplication& App() { return *static_cast<QApplication*>(QCoreApplication::instance()); }

// Opens the view's composing step to the benchmark, apart from the copy to the screen.
struct PlaylistProbe : TDDPlaylist {
    using TDDPlaylist::Draw;
};

// The main window's list: 249 x 92 in the skin's font, scrolled into the middle.
std::unique_ptr<PlaylistProbe> MakePlaylist(int entries) {
    auto list = std::make_unique<PlaylistProbe>();
    list->resize(249, 92);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(8);
    list->setFont(font);
    list->SetScrollBarWidth(10);
    list->SetAutoHideScrollBar(true);
    list->SetTimeFormat("nn:ss");
    {
        TPlaylistUpdate update(list->Items());
        for (int i = 0; i < entries; ++i) {
            TDDPlaylistItem& item = list->Items().Add();
            item.Caption = "\xE6\xAD\x8C\xE6\x9B\xB2 " + std::to_string(i) +
                           " - Some Band with a rather long name";
            item.LongTime = (180.0 + i % 240) / 86400;
            item.Selected = i % 7 == 0;
        }
    }
    list->SetCurrentItem(entries / 2);
    ShowExposed(*list);
    return list;
}

void BM_PlaylistFrame(benchmark::State& state) {
    App();
    auto list = MakePlaylist(static_cast<int>(state.range(0)));
    for (auto _ : state)
        list->repaint();
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlaylistFrame)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlaylistCompose(benchmark::State& state) {
    App();
    auto list = MakePlaylist(static_cast<int>(state.range(0)));
    TDDBitmap32 frame(list->width(), list->height());
    for (auto _ : state)
        list->Draw(frame);
}
BENCHMARK(BM_PlaylistCompose)->Arg(10000)->Unit(benchmark::kMicrosecond);

std::string HundredLineLyric() {
    std::string text = "[ti:Benchmark]\r\n[ar:Velmo]\r\n";
    for (int i = 0; i < 100; ++i) {
        const int ms = 1000 + i * 3000;
        text.append("[").append(std::to_string(ms / 60000)).append(":");
        text.append(std::to_string(ms / 1000 % 60)).append(".00]");
        text.append("\xE7\xAC\xAC ").append(std::to_string(i));
        text.append(" \xE8\xA1\x8C lyric words here\r\n");
    }
    return text;
}

// The lyric window's display, 280 x 240, with the closing line appended.
std::unique_ptr<TDDLrcShow> MakeLyricDisplay() {
    auto lrc = std::make_unique<TDDLrcShow>();
    lrc->resize(280, 240);
    lrc->SetBGColor(0x000000);
    lrc->SetLrcColor(0xC0C0C0);
    lrc->SetLrcCurrColor(0x00FFFF);
    lrc->SetLrcFontName("Noto Sans CJK SC");
    lrc->SetLrcFontSize(10);
    lrc->SetLrc(HundredLineLyric());
    lrc->SetLengthTime(302000);
    ShowExposed(*lrc);
    return lrc;
}

void BM_LyricPositionWithinALine(benchmark::State& state) {
    App();
    auto lrc = MakeLyricDisplay();
    int pos = 151'000;  // line 50 lasts from 151 000 to 154 000 ms
    for (auto _ : state) {
        pos = pos + 150 > 153'900 ? 151'001 : pos + 150;
        lrc->SetPosTime(pos);
    }
    state.counters["redraws"] = lrc->ImageRedraws();
}
BENCHMARK(BM_LyricPositionWithinALine)->Unit(benchmark::kMicrosecond);

void BM_LyricPositionOnALineChange(benchmark::State& state) {
    App();
    auto lrc = MakeLyricDisplay();
    bool next = false;
    for (auto _ : state) {
        next = !next;
        lrc->SetPosTime(next ? 154'001 : 153'999);
    }
    state.counters["redraws"] = lrc->ImageRedraws();
}
BENCHMARK(BM_LyricPositionOnALineChange)->Unit(benchmark::kMicrosecond);

// The main window's visualiser: 100 x 41, 129 bars of 5 pixels over a background.
std::unique_ptr<TDDVIS> MakeVisualiser() {
    auto vis = std::make_unique<TDDVIS>();
    vis->resize(100, 41);
    TDDBitmap32 skin(120, 41);
    skin.FillRect(0, 0, 100, 41, 0xFF102030);
    skin.FillRect(100, 0, 105, 41, 0xFFE0E000);
    skin.FillRect(110, 0, 115, 2, 0xFFFFFFFF);
    vis->SetImage(skin);
    vis->SetBackground({0, 0, 100, 41});
    vis->SetLineRect({100, 0, 5, 41});
    vis->SetPeakRect({110, 0, 5, 2});
    ShowExposed(*vis);
    return vis;
}

std::vector<std::vector<float>> SpectrumBlocks() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> magnitude(0.0f, 0.1f);
    std::vector<std::vector<float>> blocks(16, std::vector<float>(TDDVIS::kSpectrumSize));
    for (auto& block : blocks)
        for (float& v : block)
            v = magnitude(random);
    return blocks;
}

void BM_SpectrumFrame(benchmark::State& state) {
    App();
    auto vis = MakeVisualiser();
    const auto blocks = SpectrumBlocks();
    std::size_t k = 0;
    for (auto _ : state)
        vis->SetData(blocks[k++ % blocks.size()]);
}
BENCHMARK(BM_SpectrumFrame)->Unit(benchmark::kMicrosecond);

// What one engine tick costs these controls while a track plays and every window shows:
// a spectrum frame each tick, a lyric position every third tick (amortised here by doing
// it each tick, the worst case), and the title's step when its timer is due.
void BM_PlayerTick(benchmark::State& state) {
    App();
    auto vis = MakeVisualiser();
    auto lrc = MakeLyricDisplay();
    TScrollText title;
    title.resize(200, 17);
    title.SetScrollText("Velmo \xE5\x88\x86\xE4\xBA\xAB\xE9\x9F\xB3\xE4\xB9\x90");
    ShowExposed(title);
    const auto blocks = SpectrumBlocks();
    std::size_t k = 0;
    int pos = 151'000;
    for (auto _ : state) {
        vis->SetData(blocks[k++ % blocks.size()]);
        pos = pos + 50 > 153'900 ? 151'001 : pos + 50;
        lrc->SetPosTime(pos);
        title.TimerTick();
    }
}
BENCHMARK(BM_PlayerTick)->Unit(benchmark::kMicrosecond);

}  // namespace
