/*
 * Builds the harness for main-window tests: a single QApplication for the whole program, set up
 * through a gtest global environment, plus per-test environment variables, a main-thread
 * dispatcher and a worker registry made before any window. Open builds the window from a context
 * that points at the build's program folder and the test's temp folders. It routes confirmation
 * boxes to the fixture's fields and waits for startup to finish. Close and TearDown release things
 * in a fixed order: window, then workers, then main thread.
 */
#include "mainwindow/MainWindowFixture.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>

#include "core/audio/TAudioEngine.h"
#include "core/base/Files.h"
#include "ui/windows/TQorMain.h"

namespace velmo::test {

namespace {

// The one QApplication of the test program.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // rather than locals of SetUp.
        static int argc = 1;
        static char arg0[] = "test_mainwindow";
        static char* argv[] = {arg0, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};
// Registering during static initialisation hands the environment to gtest, which runs its SetUp
// once before the first test and its TearDown after the last.
[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

void MainWindowTest::SetUp() {
    ::setenv("VELMO_DATA_DIR", dir.file("data").c_str(), 1);
    ::setenv("VELMO_AUDIO", "null", 1);
    main = std::make_unique<QtMainThread>();
    workers = std::make_unique<WorkerRegistry>(*main);
}

void MainWindowTest::TearDown() {
    if (window)
        Close();
    workers.reset();
    main.reset();
}

void MainWindowTest::Open() {
    MainWindowContext context;
    context.mainThread = main.get();
    context.workers = workers.get();
    context.executablePath = VELMO_PROGRAM_DIR "/velmo";
    context.documentsFolder = dir.file("docs");
    window = std::make_unique<TQorMain>(context);
    // Each question is recorded, and the answer is whatever confirm holds at that moment, so a
    // test can flip confirm between prompts.
    window->ConfirmBox = [this](const QString& text) {
        questions << text;
        return confirm;
    };
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The lyric display, the preset menu, the plug-ins and the command line come just
    // after the first paint.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->StartupFinished(); }));
}

void MainWindowTest::Close() {
    window->close();
    // Workers are shut down after the window closes, so jobs the close starts are still handled,
    // and before the window is freed.
    workers->shutdown();
    window.reset();
    // A fresh registry lets the same test Open again; because window is now null, TearDown will
    // not close a second time.
    workers = std::make_unique<WorkerRegistry>(*main);
}

std::vector<std::string> MainWindowTest::Tones(const std::vector<std::string>& names,
                                               double seconds) {
    std::vector<std::string> paths;
    const std::string wav = ToneWav(seconds);
    for (const std::string& n : names) {
        dir.write("music/" + n, wav);
        paths.push_back(dir.file("music/" + n));
    }
    return paths;
}

// Returns false when `ms` pass without `done` becoming true; events keep being pumped while it
// waits.
bool MainWindowTest::WaitFor(const std::function<bool()>& done, int ms) {
    return QTest::qWaitFor(done, ms);
}

int MainWindowTest::State() const {
    return window->Engine().State();
}

}  // namespace velmo::test
