// The paints the playing main window makes over and over, each measured from the change
// to the picture in the backing store: a spectrum frame (twenty a second), a title step
// (five a second) and a time display change (one a second). The controls sit on a skinned
// form of the main window's size, where they copy their backdrop from the form's frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QWindow>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/gfx/TDDBitmap32.h"
#include "ui/controls/TScrollText.h"
#include "ui/forms/TDDFormEx.h"
#include "ui/forms/TDDWindow.h"
#include "ui/visual/TDDVIS.h"

namespace {

using namespace velmo;

// The main window's face: a 363 x 490 form whose frame is one skin colour, with the
// spectrum, the title and the time display where the default skin puts them.
struct MainFace {
    MainFace() {
        form.resize(363, 490);
        frame = new TDDWindow(&form);
        TDDBitmap32 frameImage(16, 16);
        frameImage.Clear(0xFFEAF1FD);
        frame->SetImage(frameImage);

        vis = new TDDVIS(&form);
        vis->setGeometry(16, 79, 331, 28);
        TDDBitmap32 skin(516, 56);
        skin.FillRect(0, 0, 516, 28, 0xFFEAF1FD);
        skin.FillRect(0, 28, 3, 56, 0xFF2F80ED);
        skin.FillRect(8, 28, 11, 30, 0xFF1F2937);
        vis->SetImage(skin);
        vis->SetBackground({0, 0, 516, 28});
        vis->SetLineRect({0, 28, 3, 28});
        vis->SetPeakRect({8, 28, 3, 2});

        title = new TScrollText(&form);
        title->setGeometry(16, 40, 246, 20);
        title->SetTransparent(true);
        title->SetActive(false);  // stepped by the benchmark
        title->SetScrollText("基准测试 一首很长的标题用来滚动 - Velmo");

        time = new QLabel(QStringLiteral("00:00/10:00"), &form);
        time->setGeometry(270, 41, 78, 18);
        time->setAlignment(Qt::AlignRight | Qt::AlignTop);

        form.show();
        for (int i = 0; i < 100 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents();
        Settle();
    }
    // Runs the queued paints.
    static void Settle() { QCoreApplication::processEvents(); }

    TDDFormEx form;
    TDDWindow* frame = nullptr;
    TDDVIS* vis = nullptr;
    TScrollText* title = nullptr;
    QLabel* time = nullptr;
};

// Music-like blocks: every bar moves from one frame to the next.
std::vector<std::vector<float>> SpectrumBlocks() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> magnitude(0.0f, 0.05f);
    std::vector<std::vector<float>> blocks(16, std::vector<float>(TDDVIS::kSpectrumSize));
    for (auto& block : blocks)
        for (float& v : block)
            v = magnitude(random);
    return blocks;
}

void BM_SpectrumFramePaint(benchmark::State& state) {
    MainFace face;
    const auto blocks = SpectrumBlocks();
    std::size_t k = 0;
    for (auto _ : state) {
        face.vis->SetData(blocks[k++ % blocks.size()]);
        MainFace::Settle();
    }
}
BENCHMARK(BM_SpectrumFramePaint)->Unit(benchmark::kMicrosecond);

// A quiet passage: bars sinking to the floor and staying there.
void BM_SpectrumFrameSinking(benchmark::State& state) {
    MainFace face;
    const std::vector<float> loud(TDDVIS::kSpectrumSize, 0.05f);
    const std::vector<float> silent(TDDVIS::kSpectrumSize, 0.0f);
    int k = 0;
    for (auto _ : state) {
        face.vis->SetData(k++ % 20 == 0 ? loud : silent);
        MainFace::Settle();
    }
}
BENCHMARK(BM_SpectrumFrameSinking)->Unit(benchmark::kMicrosecond);

void BM_TitleStep(benchmark::State& state) {
    MainFace face;
    for (auto _ : state) {
        face.title->TimerTick();
        MainFace::Settle();
    }
}
BENCHMARK(BM_TitleStep)->Unit(benchmark::kMicrosecond);

// A title with an ampersand is left to drawText, which lays the text out on every step:
// what every step cost before the layout was kept.
void BM_TitleStepLaidOutEachTime(benchmark::State& state) {
    MainFace face;
    face.title->SetScrollText("基准测试 一首很长的标题用来滚动 & Velmo");
    MainFace::Settle();
    for (auto _ : state) {
        face.title->TimerTick();
        MainFace::Settle();
    }
}
BENCHMARK(BM_TitleStepLaidOutEachTime)->Unit(benchmark::kMicrosecond);

void BM_TimeDisplayUpdate(benchmark::State& state) {
    MainFace face;
    int second = 0;
    for (auto _ : state) {
        ++second;
        face.time->setText(QString::asprintf("%02d:%02d/10:00", second / 60 % 60, second % 60));
        MainFace::Settle();
    }
}
BENCHMARK(BM_TimeDisplayUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
