// The update window against a local server: the genuine installer of a newer release is
// started and the player told to close; anything else (a manifest that is not the
// release key's, an installer that is not the one it names, a release not newer than the
// running one) is said in the window and the player keeps running.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "Version.h"
#include "core/net/CryptoLibrary.h"
#include "core/online/UpdateManifest.h"
#include "core/update/Ed25519.h"
#include "core/update/ManifestSignature.h"
#include "core/update/Sha256.h"
#include "net/LocalServers.h"
#include "support/TempDir.h"
#include "ui/base/QtMainThread.h"
#include "ui/update/TQorUpdate.h"
#include "ui/update/UpdateFlow.h"
#include "update/DownloadRoutes.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;

// Each test gets a fresh temp folder, a local HTTP server and a new Ed25519 key pair. It also gets
// a shell-script installer with a manifest for it signed by that key. Tests offer these, or
// altered copies, to the update code and check what the window says, what is started and what is
// left on disk.
class UpdateWindow : public ::testing::Test {
  protected:
    // A QApplication is created only if none exists yet. argc and argv are static because
    // QApplication keeps referring to them for as long as it lives.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_update_window";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            app_ = std::make_unique<QApplication>(argc, argv);
    }
    // Before static destruction, which would find Qt half gone.
    static void TearDownTestSuite() { app_.reset(); }

    // key_ is declared after dir_ and server_, so all three exist before the body runs. The body
    // needs dir_ for the marker path and key_ to sign manifest_.
    UpdateWindow() : key_(GenerateEd25519KeyPair()) {
        // The test installer writes the arguments it was started with into a marker file.
        installer_ = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir_.file("marker") + "'\n";
        // The genuine manifest names "up.run" and version kNewer. Tests that use manifest_
        // unchanged must therefore serve the installer at /up.run.
        manifest_ = ManifestOf(installer_, kNewer, "up.run");
        signature_ = SignManifest(manifest_, key_.privatePem);
    }

    // Newer than any release this test is built as.
    static constexpr const char* kNewer = "65535.0.0.0";

    // The manifest of `bytes` as the release `version` named `file`.
    std::string ManifestOf(const std::string& bytes, const char* version,
                           const std::string& file) const {
        // The bytes go to disk so the manifest's hash comes from the same Sha256OfFile the update
        // uses. The "hash-" prefix keeps these files apart from the marker and the data folders.
        const std::string path = dir_.file("hash-" + file);
        std::ofstream(path, std::ios::binary) << bytes;
        // ParseVersionParts is dereferenced unchecked, so every version passed must parse. All
        // callers pass four dotted numbers.
        return WriteUpdateManifest({*ParseVersionParts(version), file, Sha256OfFile(path).hex});
    }

    // This is what a successful update check would hand over: the server was reached, an update is
    // available, and the file's URL sits on the local server with the manifest and signature to
    // verify. The key to verify with is not in it; Run passes the fixture's key separately.
    UpdateCheckResult Offer(const std::string& path, std::string manifest,
                            std::string signature) const {
        UpdateCheckResult result;
        result.reachable = true;
        result.updateAvailable = true;
        result.fileUrl = server_.url(path);
        result.manifest = std::move(manifest);
        result.manifestSignature = std::move(signature);
        return result;
    }
    // Builds a job for constructing TQorUpdate directly, without RunUpdate. It always carries the
    // genuine manifest and signature, the fixture key and the running version. An empty executable
    // means the process is not an installed player.
    UpdateJob Job(const std::string& path, const std::string& dataFolder,
                  const std::string& executable = "") const {
        return {server_.url(path),
                manifest_,
                signature_,
                key_.publicBase64,
                dataFolder,
                executable,
                *ParseVersionParts(VELMO_VERSION)};
    }

    // close is RunUpdate's return value.
    struct Outcome {
        bool close = false;
        QString shown;  // the window's text once it stopped for a failure
    };
    // Runs the update as the main window does; a window that stops on a failure is read
    // and closed by the user, as it were.
    Outcome Run(const UpdateCheckResult& offer, const std::string& dataFolder) {
        Outcome outcome;
        QTimer user;
        QElapsedTimer waited;
        waited.start();
        // Every 20 ms the timer plays the user. A visible update window that reached Failed has
        // its text copied and is dismissed, so RunUpdate can return.
        QObject::connect(&user, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<TQorUpdate*>(w);
                if (!window || !window->isVisible())
                    continue;
                if (window->CurrentStage() == TQorUpdate::Stage::Failed) {
                    outcome.shown = window->Panel()->text();
                    if (const char* shot = std::getenv("VELMO_UPDATE_FAILED_SCREENSHOT"))
                        window->grab().save(QString::fromLocal8Bit(shot));
                    window->reject();
                } else if (waited.elapsed() > 10'000) {
                    window->reject();  // stuck: the test fails on the empty text
                }
            }
        });
        user.start(20);
        // RunUpdate runs the window's event loop, which is where the timer fires. Only the
        // fixture's public key counts, so a manifest signed by any other key must be refused.
        outcome.close = RunUpdate(nullptr, offer, dataFolder, key_.publicBase64);
        return outcome;
    }

    // The installer runs as its own process and writes the marker whenever it gets to it. This
    // polls up to 100 times at 50 ms, about 5 s, before giving up.
    bool MarkerAppears() const {
        for (int i = 0; i < 100 && !std::filesystem::exists(dir_.file("marker")); ++i)
            std::this_thread::sleep_for(50ms);
        return std::filesystem::exists(dir_.file("marker"));
    }

    static std::unique_ptr<QApplication> app_;
    test::TempDir dir_;
    test::TestHttpServer server_;
    Ed25519KeyPair key_;
    std::string installer_;
    std::string manifest_;
    std::string signature_;
};

std::unique_ptr<QApplication> UpdateWindow::app_;

TEST_F(UpdateWindow, GenuineInstallerIsStartedSilentlyAndThePlayerCloses) {
    test::ServeWhole(server_.server(), "/up.run", installer_);
    server_.start();

    const Outcome outcome = Run(Offer("/up.run", manifest_, signature_), dir_.file("data/"));

    EXPECT_TRUE(outcome.close);
    EXPECT_TRUE(outcome.shown.isEmpty()) << outcome.shown.toStdString();
    ASSERT_TRUE(MarkerAppears());
    // The test program is not an installed player: no prefix is passed.
    EXPECT_EQ(dir_.read("marker"), "--silent\n");
    // The saved installer must be the only file in data/update. substr(8) being ".run" means a
    // 12-character name: "up", then six characters, then ".run".
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file("data/update")))
        saved.push_back(entry.path().filename().string());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].substr(0, 2), "up");
    EXPECT_EQ(saved[0].substr(8), ".run");
}

// The executable sits in prefix/bin and prefix/share/velmo/skin exists. The installer is then
// expected to receive --prefix with that folder after --silent.
TEST_F(UpdateWindow, InstalledPlayerHandsItsPrefixToTheInstaller) {
    test::ServeWhole(server_.server(), "/up.run", installer_);
    server_.start();
    const std::string prefix = dir_.file("opt/velmo");
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::create_directories(prefix + "/share/velmo/skin");
    QtMainThread main;
    WorkerRegistry workers(main);
    TQorUpdate window(Job("/up.run", dir_.file("data/"), prefix + "/bin/velmo"), main, workers);
    QElapsedTimer waited;
    waited.start();
    // No RunUpdate loop runs here, so events are processed by hand until the window reaches
    // Started or Failed, or 5 s pass.
    while (window.CurrentStage() != TQorUpdate::Stage::Started &&
           window.CurrentStage() != TQorUpdate::Stage::Failed && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(window.CurrentStage(), TQorUpdate::Stage::Started)
        << window.Panel()->text().toStdString();
    ASSERT_TRUE(MarkerAppears());
    EXPECT_EQ(dir_.read("marker"), "--silent\n--prefix\n" + prefix + "\n");
}

TEST_F(UpdateWindow, RefusedOrFailedDownloadsAreShownAndThePlayerKeepsRunning) {
    // Text is inserted just before the final newline. The script still ends in a newline, but its
    // bytes, and so its SHA-256, no longer match installer_.
    std::string tampered = installer_;
    tampered.insert(tampered.size() - 1, "; rm -rf \"$HOME\"");
    // A genuine installer of another release, signed in its own time.
    const std::string olderInstaller = "#!/bin/sh\necho an older release\n";
    test::ServeWhole(server_.server(), "/up.run", installer_);
    test::ServeWhole(server_.server(), "/tampered.run", tampered);
    test::ServeWhole(server_.server(), "/older.run", olderInstaller);
    test::ServeCutOff(server_.server(), "/cut.run", 100'000, 10'000);
    server_.start();
    const Ed25519KeyPair stranger = GenerateEd25519KeyPair();
    // Signs with the fixture key, so these manifests pass the signature check. The refusal has to
    // come from the hash, name or version check.
    const auto signedManifest = [&](const std::string& manifest) {
        return std::pair{manifest, SignManifest(manifest, key_.privatePem)};
    };
    const std::string running = VELMO_VERSION;
    std::string raised = manifest_;
    // Raises the version in manifest_ after signature_ was made over it. The signature then no
    // longer covers the bytes offered.
    raised.replace(raised.find(kNewer), std::string(kNewer).size(), "65535.1.0.0");

    // Each case pairs a served path with a manifest and signature, and shown is a fragment the
    // failure text must contain. Hash mismatches, a file name other than the one listed, versions
    // not newer than the running one, signature mismatches, a missing signature and download
    // errors each expect their own fragment. The cut and missing cases hash empty bytes, since the
    // download fails before any hash is compared.
    struct Case {
        const char* name;
        std::string path;
        std::pair<std::string, std::string> offer;  // manifest, signature
        const char* shown;
    } cases[] = {
        {"tampered installer", "/tampered.run",
         signedManifest(ManifestOf(installer_, kNewer, "tampered.run")), "与签名清单不符"},
        {"another release's installer under the name", "/older.run",
         signedManifest(ManifestOf(installer_, kNewer, "older.run")), "与签名清单不符"},
        {"a manifest of another file", "/up.run",
         signedManifest(ManifestOf(installer_, kNewer, "other.run")), "不是签名清单所列的"},
        {"an older signed release", "/older.run",
         signedManifest(ManifestOf(olderInstaller, "0.0.0.0", "older.run")), "并不比正在运行的"},
        {"the running release signed", "/older.run",
         signedManifest(ManifestOf(olderInstaller, running.c_str(), "older.run")),
         "并不比正在运行的"},
        {"the version raised after signing", "/up.run", {raised, signature_}, "签名不符"},
        {"signed by a stranger",
         "/up.run",
         {manifest_, SignManifest(manifest_, stranger.privatePem)},
         "签名不符"},
        {"the installer's own signature",
         "/up.run",
         {manifest_, SignEd25519(installer_, key_.privatePem)},
         "签名不符"},
        {"no signature offered", "/up.run", {manifest_, ""}, "签名无效"},
        {"cut off part-way", "/cut.run", signedManifest(ManifestOf("", kNewer, "cut.run")),
         "下载新版本失败"},
        {"not on the server", "/gone.run", signedManifest(ManifestOf("", kNewer, "gone.run")),
         "服务器回答 404"},
    };
    for (const Case& c : cases) {
        // Each case gets its own data folder, so files left by one case cannot pass or fail
        // another case's check of its update subfolder.
        const std::string data = dir_.file(std::string("data-") + c.name + "/");
        const Outcome outcome = Run(Offer(c.path, c.offer.first, c.offer.second), data);
        EXPECT_FALSE(outcome.close) << c.name;
        EXPECT_TRUE(outcome.shown.contains(QString::fromUtf8(c.shown)))
            << c.name << ": " << outcome.shown.toStdString();
        // Every failure text must also say that the player keeps running, whatever the cause.
        EXPECT_TRUE(outcome.shown.contains(QStringLiteral("播放器将继续运行"))) << c.name;
        // Nothing refused may be left executable.
        for (const auto& entry : std::filesystem::directory_iterator(data + "update"))
            EXPECT_EQ(entry.status().permissions() & std::filesystem::perms::owner_exec,
                      std::filesystem::perms::none)
                << c.name;
    }
    // The pause gives any installer started by mistake time to write the marker before its absence
    // is checked.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("marker")));
}

TEST_F(UpdateWindow, AGenuineInstallerIsRefusedWhenItsSignatureCannotBeChecked) {
    test::ServeWhole(server_.server(), "/up.run", installer_);
    server_.start();
    // A library name that cannot load, made current by `use` for this scope. The genuine,
    // correctly signed installer must still be refused and left non-executable.
    const CryptoLibrary missing = CryptoLibrary::Load("libvelmo-no-such-library.so.1");
    ScopedCryptoLibraryForTesting use(missing);
    const std::string data = dir_.file("data/");
    const Outcome outcome = Run(Offer("/up.run", manifest_, signature_), data);
    EXPECT_FALSE(outcome.close);
    EXPECT_TRUE(outcome.shown.contains(QStringLiteral("缺少校验签名所需的加密库")))
        << outcome.shown.toStdString();
    EXPECT_TRUE(outcome.shown.contains(QStringLiteral("播放器将继续运行")));
    for (const auto& entry : std::filesystem::directory_iterator(data + "update"))
        EXPECT_EQ(entry.status().permissions() & std::filesystem::perms::owner_exec,
                  std::filesystem::perms::none);
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("marker")));
}

// A plain file named "data" stands where the data folder goes, so the update folder cannot be
// created. No route is served because this failure comes first.
TEST_F(UpdateWindow, FolderThatCannotBeMadeIsSaid) {
    server_.start();
    dir_.write("data", "a file where the data folder should be");
    const Outcome outcome = Run(Offer("/up.run", manifest_, signature_), dir_.file("data/"));
    EXPECT_FALSE(outcome.close);
    EXPECT_TRUE(outcome.shown.contains(QStringLiteral("无法创建升级文件夹")))
        << outcome.shown.toStdString();
}

TEST_F(UpdateWindow, BarFollowsProgressAndIgnoresAnUnknownMaximum) {
    // 200000 bytes served slowly, so progress can be seen while the download is still running.
    test::ServeSlowly(server_.server(), "/slow.run", std::string(200'000, 's'), 40, 50ms);
    server_.start();
    QtMainThread main;
    WorkerRegistry workers(main);
    TQorUpdate window(Job("/slow.run", dir_.file("data/")), main, workers);
    window.show();
    // At show time the window must have its fixed client size, its title and a bold panel font.
    EXPECT_EQ(window.size(), QSize(TQorUpdate::kClientWidth, TQorUpdate::kClientHeight));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Velmo 升级"));
    EXPECT_TRUE(window.Panel()->font().bold());

    // Reports from the download move the bar while it is still running.
    QElapsedTimer waited;
    waited.start();
    while (window.ProgressBar()->value() == 0 && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(window.CurrentStage(), TQorUpdate::Stage::Downloading);
    // A value strictly between 0 and 100 shows that a report moved the bar before the download
    // finished.
    EXPECT_GT(window.ProgressBar()->value(), 0);
    EXPECT_LT(window.ProgressBar()->value(), 100);

    // A picture of the window mid-download, when asked for.
    if (const char* shot = std::getenv("VELMO_UPDATE_SCREENSHOT")) {
        while (window.ProgressBar()->value() < 40 && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        window.grab().save(QString::fromLocal8Bit(shot));
        QElapsedTimer hold;
        hold.start();
        while (hold.elapsed() < 1500)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // OnProgress(30, 100) sets 30. OnProgress(999, 0) has a zero maximum, from which no fraction
    // can be taken, so the bar must stay at 30.
    window.OnProgress(30, 100);
    EXPECT_EQ(window.ProgressBar()->value(), 30);
    window.OnProgress(999, 0);
    EXPECT_EQ(window.ProgressBar()->value(), 30);
}

}  // namespace
}  // namespace velmo
