// Process entry: the command-line verbs, the single-instance guard and hand-over, and the
// player's run from the main window's creation to its teardown.

#include <QCoreApplication>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Version.h"
#include "app/CommandLine.h"
#include "app/ControlClient.h"
#include "app/ControlServer.h"
#include "app/DesktopEntry.h"
#include "app/RuntimeFolder.h"
#include "app/SignalBridge.h"
#include "core/shell/Handover.h"
#include "ui/base/QtMainThread.h"
#include "ui/base/VelmoApplication.h"
#include "ui/windows/TQorMain.h"

namespace velmo {
namespace {

constexpr const char* kLockName = "/velmo.lock";
constexpr const char* kSocketName = "/control.sock";
// A first instance that is still starting gets this long to open its channel.
constexpr int kHandoverWaitMs = 3000;

int RunVerb(const ControlVerb& verb, int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<std::string> folder = PrivateRuntimeFolder();
    std::optional<std::int32_t> result;
    if (folder)
        result =
            SendControlFrame(*folder + kSocketName,
                             {static_cast<std::uint32_t>(verb.message), verb.wParam, 0, {}}, 2000);
    if (!result) {
        std::fprintf(stderr, "Velmo is not running\n");
        return 1;
    }
    std::printf("%d\n", *result);
    return 0;
}

// A later start: hand the command line to the running player and leave.
int HandOver(const std::string& socketPath, const std::string& exePath,
             const std::vector<std::string>& parameters) {
    std::vector<std::string> strings{exePath};
    strings.insert(strings.end(), parameters.begin(), parameters.end());
    const ControlFrame frame{
        kMsgCopyData,
        static_cast<std::int32_t>(parameters.empty() ? kCopyDataActivate : kCopyDataArgs), 0,
        EncodeHandoverPayload(strings)};
    for (int waited = 0; waited < kHandoverWaitMs; waited += 100) {
        if (SendControlFrame(socketPath, frame, 2000))
            return 0;
        QThread::msleep(100);
    }
    return 0;  // the first instance never answered: the parameters are lost, quietly
}

int RunPlayer(int argc, char** argv, const std::vector<std::string>& parameters) {
    // Absolute window positions (snapping, docking) need X11; under Wayland run through
    // XWayland unless the user chose a platform.
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    VelmoApplication app(argc, argv);
    app.setApplicationName("velmo");
    app.setApplicationVersion(VELMO_VERSION);
    app.setDesktopFileName("velmo");
    const std::string exePath = QCoreApplication::applicationFilePath().toStdString();

    const std::optional<std::string> runtime = PrivateRuntimeFolder();
    std::unique_ptr<QLockFile> lock;
    if (runtime) {
        lock = std::make_unique<QLockFile>(QString::fromStdString(*runtime + kLockName));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            return HandOver(*runtime + kSocketName, exePath, parameters);
    }

    RegisterDesktopEntry(
        QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation).toStdString(),
        exePath);

    QtMainThread mainThread;
    WorkerRegistry workers(mainThread);
    MainWindowContext context;
    context.mainThread = &mainThread;
    context.workers = &workers;
    context.executablePath = exePath;
    context.documentsFolder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    context.hasStartupParameters = !parameters.empty();
    context.startupArgumentText = ArgumentTextFromParameters(parameters);

    auto window = std::make_unique<TQorMain>(context);
    ControlServer server({[&](const std::string& text) { window->HandOnArgumentText(text); },
                          [&] { window->ActivateFromHandover(); },
                          [&](int w, int l) { return window->WMCMDPLAY(w, l); },
                          [&](int w) { window->WMINFOUPDATE(w); }});
    if (runtime)
        server.listen(QString::fromStdString(*runtime + kSocketName));
    SignalBridge signalBridge([&] { window->close(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, window.get(),
                     [&] { window->close(); });
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);

    window->show();
    const int code = app.exec();
    if (lock)
        lock->unlock();
    workers.shutdown();
    window.reset();
    return code == 0 ? 0 : code;
}

}  // namespace
}  // namespace velmo

int main(int argc, char** argv) {
    using namespace velmo;
    std::vector<std::string> parameters(argv + 1, argv + argc);
    if (!parameters.empty()) {
        const std::string& first = parameters[0];
        if (first == "--help" || first == "-h") {
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        }
        if (first == "--version") {
            std::printf("Velmo %s\n", VELMO_VERSION);
            return 0;
        }
        if (const ControlVerb* verb = FindControlVerb(first))
            return RunVerb(*verb, argc, argv);
        if (first.size() > 2 && first.compare(0, 2, "--") == 0) {
            std::fprintf(stderr, "velmo: unknown option %s\n\n%s", first.c_str(),
                         UsageText().c_str());
            return 2;
        }
    }
    return RunPlayer(argc, argv, parameters);
}
