// Runs the real velmo binary: a first instance offscreen with its own data and runtime
// folders, and later instances and verbs talking to it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <thread>

#include "core/base/Files.h"
#include "support/TempDir.h"
#include "support/ToneWav.h"

using namespace velmo;

namespace {

class Player {
  public:
    explicit Player(const test::TempDir& dir) {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("QT_QPA_PLATFORM", "offscreen");
        env_.insert("VELMO_AUDIO", "null");
        env_.insert("VELMO_TRACE", "1");
        env_.insert("VELMO_DATA_DIR", QString::fromStdString(dir.file("data")));
        env_.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.file("run")));
        env_.insert("XDG_DATA_HOME", QString::fromStdString(dir.file("share")));
        EnsureFolder(dir.file("run/"), true);
    }

    static QString Binary() { return QStringLiteral(VELMO_BINARY); }

    void startFirst() {
        first_.setProcessEnvironment(env_);
        first_.start(Binary(), {});
        ASSERT_TRUE(first_.waitForStarted(10000));
        // Ready when a verb gets an answer.
        for (int i = 0; i < 200; ++i) {
            if (run({"--count"}).exitCode == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        FAIL() << "the first instance never answered";
    }

    struct Result {
        int exitCode;
        std::string out;
    };
    Result run(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(Binary(), args);
        p.waitForFinished(20000);
        return {p.exitCode(),
                p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString()};
    }
    QProcess* startLater(const QStringList& args) {
        auto* p = new QProcess;
        p->setProcessEnvironment(env_);
        p->start(Binary(), args);
        return p;
    }

    // Everything the first instance traced so far.
    std::string trace() {
        trace_ += first_.readAllStandardError().toStdString();
        return trace_;
    }
    bool waitForTrace(const std::string& text) {
        for (int i = 0; i < 100; ++i) {
            first_.waitForReadyRead(100);
            if (trace().find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    int stop() {
        first_.terminate();
        first_.waitForFinished(10000);
        return first_.exitCode();
    }
    ~Player() {
        if (first_.state() != QProcess::NotRunning) {
            first_.kill();
            first_.waitForFinished();
        }
    }

  private:
    QProcessEnvironment env_;
    QProcess first_;
    std::string trace_;
};

int argc = 1;
char arg0[] = "test_app";
char* argv[] = {arg0, nullptr};
QCoreApplication& App() {
    static QCoreApplication app(argc, argv);
    return app;
}

}  // namespace

TEST(Instance, VerbsWithoutARunningPlayer) {
    App();
    test::TempDir dir;
    Player player(dir);
    const auto r = player.run({"--next"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("Velmo is not running"), std::string::npos);
    EXPECT_EQ(player.run({"--version"}).exitCode, 0);
    EXPECT_NE(player.run({"--help"}).out.find("--play-pause"), std::string::npos);
    EXPECT_EQ(player.run({"--nonsense"}).exitCode, 2);
}

TEST(Instance, LaterStartsHandOverAndCloseSavesSettings) {
    App();
    test::TempDir dir;
    Player player(dir);
    player.startFirst();
    // First start: folders exist, nothing written until close.
    EXPECT_TRUE(DirectoryExists(dir.file("data/lrc")));
    EXPECT_TRUE(DirectoryExists(dir.file("data/music")));
    EXPECT_FALSE(FileExists(dir.file("data/Velmo.xml")));
    EXPECT_TRUE(FileExists(dir.file("share/applications/velmo.desktop")));

    // A later start with parameters: exits 0; the first joins them with blanks.
    const auto r = player.run({"/music/my", "song.mp3"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(player.waitForTrace("AddAndPlay: /music/my song.mp3\n")) << player.trace();

    // Without parameters: the player is activated, nothing is added.
    EXPECT_EQ(player.run({}).exitCode, 0);
    EXPECT_TRUE(player.waitForTrace("handover: activate")) << player.trace();

    // Several later starts at the same moment: one joined text, handed on once.
    std::vector<std::unique_ptr<QProcess>> later;
    for (const char* a : {"x1.mp3", "x2.mp3", "x3.mp3"})
        later.emplace_back(player.startLater({a}));
    for (auto& p : later) {
        ASSERT_TRUE(p->waitForFinished(20000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    ASSERT_TRUE(player.waitForTrace("AddAndPlay: x")) << player.trace();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::string t = player.trace();
    const std::size_t at = t.find("AddAndPlay: x");
    const std::string line = t.substr(at, t.find('\n', at) - at);
    for (const char* a : {"x1.mp3", "x2.mp3", "x3.mp3"})
        EXPECT_NE(line.find(a), std::string::npos) << line;
    EXPECT_EQ(t.find("AddAndPlay: x", at + 1), std::string::npos) << "handed on once: " << t;

    // Each hand-over was added to the playlist, the last one made current; the control
    // verbs answer from it.
    EXPECT_EQ(player.run({"--count"}).out, "2\n");
    EXPECT_EQ(player.run({"--current"}).out, "1\n");

    // SIGTERM closes the window the normal way: the settings are written.
    EXPECT_EQ(player.stop(), 0);
    const std::string config = dir.read("data/Velmo.xml");
    EXPECT_NE(config.find("<Volume Value=\"65\"/>"), std::string::npos) << config;
    EXPECT_NE(config.find("<SKIN NAME=\"Default\"/>"), std::string::npos) << config;
}

TEST(Instance, VerbsDriveTheRunningPlayer) {
    App();
    test::TempDir dir;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        dir.write(name, test::ToneWav(20));
    Player player(dir);
    player.startFirst();
    // One start after another (hand-overs arriving together would be joined into one).
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        ASSERT_EQ(player.run({QString::fromStdString(dir.file(name))}).exitCode, 0);
        ASSERT_TRUE(player.waitForTrace("AddAndPlay: " + dir.file(name) + "\n"));
    }
    EXPECT_EQ(player.run({"--count"}).out, "3\n");
    EXPECT_EQ(player.run({"--current"}).out, "2\n");
    EXPECT_EQ(player.run({"--next"}).out, "1\n");
    EXPECT_EQ(player.run({"--current"}).out, "0\n")
        << "next after the last entry wraps to the first";
    EXPECT_EQ(player.run({"--previous"}).out, "1\n");
    EXPECT_EQ(player.run({"--current"}).out, "-1\n") << "before the first entry the mark goes";
    EXPECT_EQ(player.run({"--play-pause"}).out, "1\n");
    EXPECT_EQ(player.run({"--mute"}).out, "1\n");
    EXPECT_EQ(player.stop(), 0);
}
