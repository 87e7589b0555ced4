// Loading the Default skin onto the player's windows: parsing skin.xml, decoding every
// image it names and applying every element (offscreen, so painting costs only what the
// controls' own repaints cost). Target: under 30 ms a load.

#include <benchmark/benchmark.h>
#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/base/Workers.h"
#include "core/skin/SkinFileReader.h"
#include "ui/base/QtMainThread.h"
#include "ui/skin/TDDSkin.h"
#include "ui/windows/TQorMain.h"

namespace {

using namespace velmo;

struct Player {
    Player() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("VELMO_AUDIO", "null", 0);
        data = std::filesystem::temp_directory_path() / "velmo-skin-bench";
        std::filesystem::create_directories(data);
        ::setenv("VELMO_DATA_DIR", (data.string() + "/").c_str(), 1);
        app = std::make_unique<QApplication>(argc, argv);
        // The shown window finishes its start-up after its first paint, and that starts
        // workers (the update check among them).
        mainThread = std::make_unique<QtMainThread>();
        workers = std::make_unique<WorkerRegistry>(*mainThread);
        MainWindowContext context;
        context.mainThread = mainThread.get();
        context.workers = workers.get();
        context.executablePath = std::string(VELMO_PROGRAM_DIR) + "/velmo";
        context.showStartPage = [](const std::string&) {};  // no web engine in a skin load
        main = std::make_unique<TQorMain>(context);
    }
    ~Player() {
        workers->shutdown();
        main.reset();
        workers.reset();
        mainThread.reset();
        app.reset();
        std::filesystem::remove_all(data);
    }
    SkinTargets Windows() { return {main.get(), main->Share(), main->Lrc(), main->DeskTopLrc()}; }

    int argc = 1;
    char name[6] = "bench";
    char* argv[2] = {name, nullptr};
    std::filesystem::path data;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QtMainThread> mainThread;
    std::unique_ptr<WorkerRegistry> workers;
    std::unique_ptr<TQorMain> main;
};

Player& ThePlayer() {
    static Player player;
    return player;
}

const std::string kDefaultSkin = std::string(VELMO_PROGRAM_DIR) + "/skin/Default/skin.xml";

void BM_LoadSkinDefault(benchmark::State& state) {
    Player& p = ThePlayer();
    for (auto _ : state) {
        const bool ok = p.main->Skin().LoadSkin(kDefaultSkin, p.Windows());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadSkinDefault)->Unit(benchmark::kMillisecond);

// The same with the main window shown, so that every control repaints as it is set (as
// in a skin switch).
void BM_LoadSkinDefaultShown(benchmark::State& state) {
    Player& p = ThePlayer();
    p.main->show();
    QApplication::processEvents();
    for (auto _ : state) {
        const bool ok = p.main->Skin().LoadSkin(kDefaultSkin, p.Windows());
        benchmark::DoNotOptimize(ok);
    }
    p.main->hide();
}
BENCHMARK(BM_LoadSkinDefaultShown)->Unit(benchmark::kMillisecond);

// The walk alone, with nothing applied: what reading skin.xml costs.
void BM_WalkSkinDefault(benchmark::State& state) {
    struct Nothing : SkinVisitor {
        void ApplyWindow(SkinWindowId, const SkinElement&) override {}
        void ApplyControl(SkinWindowId, const SkinElement&) override {}
    } nothing;
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkSkinFile(kDefaultSkin, nothing));
}
BENCHMARK(BM_WalkSkinDefault)->Unit(benchmark::kMicrosecond);

}  // namespace
