// Process entry: the command-line verbs, the single-instance guard and hand-over, and the
// player's run from the main window's creation to its teardown.

#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Version.h"
#include "app/CommandLine.h"
#include "app/ControlClient.h"
#include "app/ControlServer.h"
#include "app/DesktopEntry.h"
#include "app/QtTranslations.h"
#include "app/RuntimeFolder.h"
#include "app/SignalBridge.h"
#include "app/mpris/MprisService.h"
#include "core/audio/DecoderLoader.h"
#include "core/base/Trace.h"
#include "core/base/Workers.h"
#include "core/net/CryptoLibrary.h"
#include "core/net/CurlLibrary.h"
#include "core/shell/CommandLineArguments.h"
#include "core/shell/Handover.h"
#include "core/shell/PlatformChoice.h"
#include "ui/base/QtMainThread.h"
#include "ui/base/VelmoApplication.h"
#include "ui/windows/TQorMain.h"

namespace velmo {
namespace {

constexpr const char* kLockName = "/velmo.lock";
constexpr const char* kSocketName = "/control.sock";
// A first instance that is still starting gets this long to open its channel.
constexpr int kStartingPlayerWaitMs = 5000;
// A player that took a frame answers at once; this long without an answer is a player
// that is busy or hung.
constexpr int kAnswerWaitMs = 3000;

// True when the lock names a live process: a player runs even if its channel is silent.
bool PlayerHoldsLock(const std::string& lockPath) {
    QLockFile lock(QString::fromStdString(lockPath));
    qint64 pid = 0;
    QString host;
    QString app;
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int RunVerb(const ControlVerb& verb, int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<std::string> folder = PrivateRuntimeFolder();
    ControlReply reply;
    if (folder)
        reply = SendControlFrame(*folder + kSocketName,
                                 {static_cast<std::uint32_t>(verb.message), verb.wParam, 0, {}},
                                 1000, kAnswerWaitMs);
    if (reply.status == ControlReply::Answered) {
        std::printf("%d\n", reply.result);
        return kExitDone;
    }
    if (reply.status == ControlReply::NoAnswer ||
        (folder && PlayerHoldsLock(*folder + kLockName))) {
        std::fprintf(stderr, "Velmo is running but not answering\n");
        return kExitNotAnswering;
    }
    std::fprintf(stderr, "Velmo is not running\n");
    return kExitFailed;
}

// A later start: hand the arguments to the running player and leave. A frame that went
// out is never sent again, so a player that wakes up late gets it once at most.
int HandOver(int argc, char** argv, const std::string& socketPath,
             const std::vector<std::string>& arguments) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> strings{QCoreApplication::applicationFilePath().toStdString()};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    const ControlFrame frame{
        kMsgCopyData,
        static_cast<std::int32_t>(arguments.empty() ? kCopyDataActivate : kCopyDataArgs), 0,
        EncodeHandoverPayload(strings)};
    const QDeadlineTimer patience(kStartingPlayerWaitMs);
    for (;;) {
        const ControlReply reply = SendControlFrame(socketPath, frame, 500, kAnswerWaitMs);
        if (reply.status == ControlReply::Answered)
            return kExitDone;
        if (reply.status == ControlReply::NoAnswer || patience.hasExpired())
            break;
        QThread::msleep(100);
    }
    std::fprintf(
        stderr, "velmo: Velmo is running but not answering; %s\n",
        arguments.empty() ? "its window was not shown" : "nothing was added to its playlist");
    return kExitFailed;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

PlatformEnvironment ReadPlatformEnvironment(bool platformArgument) {
    return {Environment("QT_QPA_PLATFORM"), Environment("WAYLAND_DISPLAY"),
            Environment("XDG_SESSION_TYPE"), Environment("DISPLAY"), platformArgument};
}

int RunPlayer(int argc, char** argv, const std::optional<std::string>& runtime,
              std::unique_ptr<QLockFile> lock, const std::vector<std::string>& arguments,
              bool platformArgument) {
    // Absolute window positions (snapping, docking) need X11: in a Wayland session the
    // player runs through XWayland unless the user chose a platform or no X server is
    // there to reach.
    const PlatformChoice platform = ChoosePlatform(ReadPlatformEnvironment(platformArgument));
    if (!platform.set.empty())
        ::setenv("QT_QPA_PLATFORM", platform.set.c_str(), 1);
    Trace("platform", platform.reason);
    // Qt's X11 backing store waits for the X server to release its shared-memory image
    // before every paint that touches what it last sent: a round trip twenty times a
    // second for the spectrum. The player paints small areas, which cost less to send
    // through the socket than to wait for; a user's own setting is kept.
    ::setenv("QT_XCB_NO_MITSHM", "1", 0);
    VelmoApplication app(argc, argv);
    app.setApplicationName("velmo");
    app.setApplicationVersion(VELMO_VERSION);
    app.setDesktopFileName("velmo");
    InstallQtChineseTranslations(app, QCoreApplication::applicationDirPath());
    const std::string exePath = QCoreApplication::applicationFilePath().toStdString();

    QtMainThread mainThread;
    WorkerRegistry workers(mainThread);
    MainWindowContext context;
    context.mainThread = &mainThread;
    context.workers = &workers;
    context.executablePath = exePath;
    context.documentsFolder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    context.hasStartupParameters = !arguments.empty();
    context.startupArguments = arguments;

    auto window = std::make_unique<TQorMain>(context);
    // The desktop entry is written after the first paint, on a worker: it is a file.
    window->AfterFirstPaint(
        [&workers, exePath,
         applications =
             QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation).toStdString()] {
            workers.start([exePath, applications](std::stop_token) -> WorkerRegistry::Completion {
                RegisterDesktopEntry(applications, exePath);
                return nullptr;
            });
        });
    ControlServer server({[&](const std::vector<std::string>& a) { window->HandOnArguments(a); },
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
    // The decoder's module brings FFmpeg and its hundred libraries: loaded on a worker once
    // the window is painted (a load during the first paint would hold the dynamic loader's
    // lock that Qt's own plug-ins need). An open that comes sooner waits for it on its worker.
    window->AfterFirstPaint([&workers] {
        workers.start([](std::stop_token) -> WorkerRegistry::Completion {
            DecoderLoader::Shared().backend();
            // Neither are libcurl (with its twenty-odd libraries) and libcrypto linked: the
            // first request or signature check would load them on its own worker; this
            // does it ahead of need.
            CurlLibrary::Shared();
            CryptoLibrary::Shared();
            return nullptr;
        });
    });
    // The desktop's media controls reach the player once its window is painted: the
    // session bus they may have to start (dbus-launch, when none runs) would otherwise
    // compete with the first paint.
    std::unique_ptr<mpris::MprisService> mediaControls;
    window->AfterFirstPaint([&] {
        mediaControls = std::make_unique<mpris::MprisService>(
            *window, workers, runtime ? *runtime + "/cover-art/" : std::string());
    });
    const int code = app.exec();
    mediaControls.reset();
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
    // Qt's own choice of platform is Qt's to read, not a file to play.
    const bool platformArgument = TakePlatformArgument(parameters);
    if (!parameters.empty()) {
        const std::string& first = parameters[0];
        if (first == "--help" || first == "-h") {
            std::fputs(UsageText().c_str(), stdout);
            return kExitDone;
        }
        if (first == "--version") {
            std::printf("Velmo %s\n", VELMO_VERSION);
            return kExitDone;
        }
        if (const ControlVerb* verb = FindControlVerb(first))
            return RunVerb(*verb, argc, argv);
        if (first.size() > 2 && first.compare(0, 2, "--") == 0) {
            std::fprintf(stderr, "velmo: unknown option %s\n\n%s", first.c_str(),
                         UsageText().c_str());
            return kExitUsage;
        }
    }
    // Paths are made absolute here: the running player has another working folder.
    std::error_code error;
    const std::string workingFolder = std::filesystem::current_path(error).string();
    const ResolvedArguments resolved = ResolveArguments(parameters, error ? "/" : workingFolder);
    for (const std::string& missing : resolved.missing) {
        if (IsSongLinkMark(missing))
            std::fprintf(stderr, "velmo: a song link must follow %s\n", missing.c_str());
        else
            std::fprintf(stderr, "velmo: no such file or folder: %s\n", missing.c_str());
    }
    if (!parameters.empty() && resolved.arguments.empty()) {
        std::fprintf(stderr, "velmo: nothing to play\n");
        return kExitFailed;
    }

    const std::optional<std::string> runtime = PrivateRuntimeFolder();
    std::unique_ptr<QLockFile> lock;
    if (runtime) {
        lock = std::make_unique<QLockFile>(QString::fromStdString(*runtime + kLockName));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            return HandOver(argc, argv, *runtime + kSocketName, resolved.arguments);
    }
    return RunPlayer(argc, argv, runtime, std::move(lock), resolved.arguments, platformArgument);
}
