// The share window as a user first opens it: the time from showing the window to the
// start page's first painted content (the web engine starts with that showing), and the
// memory (PSS) of the player process and of the web engine's processes with the start
// page open. The start page comes from a velmo-server with the demo catalogue, started
// here as a separate process so that its memory is not counted.
//
// One iteration per run: only the first showing in a fresh process is what a user meets.
// Run it several times (bench/share/README section) for a spread.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/online/ServerAddress.h"
#include "support/QtBenchRun.h"
#include "ui/share/PageView.h"
#include "ui/share/PageViewModule.h"
#include "ui/share/ShareBrowser.h"
#include "ui/windows/TQorShare.h"

namespace velmo {
namespace {

bool PumpUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A velmo-server over the demo catalogue on a free port; stopped with the object.
class DemoServer {
  public:
    DemoServer() {
        const QString db = dir_.filePath("catalogue.db");
        QProcess demo;
        demo.start(VELMO_SERVER_BINARY, {"--db", db, "demo", dir_.filePath("music")});
        demo.waitForFinished(120'000);
        serve_.start(VELMO_SERVER_BINARY, {"--db", db, "--listen", "127.0.0.1:0", "--quiet"});
        const QString mark = "listening on http://";
        while (serve_.waitForReadyRead(20'000)) {
            const QString line = QString::fromUtf8(serve_.readLine()).trimmed();
            if (const qsizetype at = line.indexOf(mark); at >= 0) {
                host_ = line.mid(at + mark.size()).toStdString();
                break;
            }
        }
    }
    ~DemoServer() {
        serve_.terminate();
        serve_.waitForFinished(5000);
    }
    const std::string& host() const { return host_; }

  private:
    QTemporaryDir dir_;
    QProcess serve_;
    std::string host_;
};

// Proportional set size of a process in KiB (0 when it cannot be read).
long PssKiB(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "Pss:" && in >> value)
            return value;
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

int ParentOf(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    int parent = -1;
    rest >> state >> parent;
    return parent;
}

// Every process below `root` (the web engine's zygote, renderer and utility processes).
std::vector<int> Descendants(int root) {
    std::map<int, int> parents;
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = name.toInt(&number);
        if (number)
            parents[pid] = ParentOf(pid);
    }
    std::vector<int> found{root};
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const auto& [pid, parent] : parents)
            if (parent == found[i])
                found.push_back(pid);
    found.erase(found.begin());
    return found;
}

void BM_ShareFirstShowToStartPagePainted(benchmark::State& state) {
    DemoServer server;
    if (server.host().empty()) {
        state.SkipWithError("velmo-server did not start");
        return;
    }
    const double playerBeforeMiB = PssKiB(getpid()) / 1024.0;
    for (auto _ : state) {
        TQorShare share;
        // As the main window does when the server answers: the page is asked for, then the
        // window shown, in one turn of the event loop.
        QElapsedTimer timer;
        timer.start();
        share.OpenStartPage(ServerUrl(server.host(), "/index_sh.asp"));
        share.show();
        bool painted = false;
        const auto askPainted = [&] {
            share.Minweb->View()->RunScript(
                "performance.getEntriesByType('paint').some(e => e.name === "
                "'first-contentful-paint')",
                [&](const QVariant& v) { painted = v.toBool(); });
        };
        if (!PumpUntil(
                [&] {
                    askPainted();
                    return painted;
                },
                60'000)) {
            state.SkipWithError("the start page was not painted");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);

        // Memory once the page has settled.
        PumpUntil([] { return false; }, 1000);
        const double playerMiB = PssKiB(getpid()) / 1024.0;
        double engineMiB = 0;
        const std::vector<int> children = Descendants(getpid());
        for (int pid : children)
            engineMiB += PssKiB(pid) / 1024.0;
        state.counters["pss_player_before_MiB"] = playerBeforeMiB;
        state.counters["pss_player_MiB"] = playerMiB;
        state.counters["pss_engine_MiB"] = engineMiB;
        state.counters["pss_total_MiB"] = playerMiB + engineMiB;
        state.counters["engine_processes"] = static_cast<double>(children.size());
    }
}
BENCHMARK(BM_ShareFirstShowToStartPagePainted)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo

int main(int argc, char** argv) {
    // The engine's sandbox does not start for root (CI); a user's player keeps it.
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // The page view comes from the build's web view module, loaded as the player loads it.
    velmo::SetPageViewModuleFolder(VELMO_WEBVIEW_DIR);
    return velmo::RunQtBenchmarks(argc, argv);
}
