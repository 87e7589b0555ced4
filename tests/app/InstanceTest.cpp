// Runs the real velmo binary: a first instance offscreen with its own data and runtime
// folders, and later instances and verbs talking to it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <cstring>
#include <thread>

#include "app/TestApp.h"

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

    // The most file handles the first instance may open (0: as inherited).
    void startFirst(int fileHandleLimit = 0) {
        first_.setProcessEnvironment(env_);
        if (fileHandleLimit > 0)
            first_.setChildProcessModifier([fileHandleLimit] {
                const rlimit limit{static_cast<rlim_t>(fileHandleLimit),
                                   static_cast<rlim_t>(fileHandleLimit)};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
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
    // Runs a later start or a verb from `workingFolder` (the test's own by default).
    Result run(const QStringList& args, const std::string& workingFolder = {}) {
        QProcess p;
        p.setProcessEnvironment(env_);
        if (!workingFolder.empty())
            p.setWorkingDirectory(QString::fromStdString(workingFolder));
        p.start(Binary(), args);
        p.waitForFinished(20000);
        return {p.exitCode(),
                p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString()};
    }
    QProcess* startLater(const QStringList& args, const std::string& workingFolder = {}) {
        auto* p = new QProcess;
        p->setProcessEnvironment(env_);
        if (!workingFolder.empty())
            p->setWorkingDirectory(QString::fromStdString(workingFolder));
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
    void signal(int number) { ::kill(static_cast<pid_t>(first_.processId()), number); }
    std::string socketPath() const {
        return env_.value("XDG_RUNTIME_DIR").toStdString() + "/velmo/control.sock";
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

void App() {
    test::TestApp();
}

// A connection that never sends anything; -1 when the server's queue is full.
int IdleConnection(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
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
    const std::string help = player.run({"--help"}).out;
    EXPECT_NE(help.find("--play-pause"), std::string::npos);
    EXPECT_NE(help.find("Exit status"), std::string::npos) << help;
    EXPECT_EQ(player.run({"--nonsense"}).exitCode, 2);
    // Nothing that exists: an error and no player (run() would wait for one to close).
    const auto missing = player.run({"missing.mp3", "file:///nowhere/x.mp3"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("no such file or folder: missing.mp3"), std::string::npos)
        << missing.out;
    EXPECT_EQ(player.run({"--count"}).exitCode, 1) << "no player was started";
}

TEST(Instance, LaterStartsHandOverAndCloseSavesSettings) {
    App();
    test::TempDir dir;
    for (const char* name : {"songs/a.wav", "songs/b c.wav", "songs/sub/d.wav", "songs/sub/e.wav",
                             "songs/x1.wav", "songs/x2.wav", "songs/y z.wav"})
        dir.write(name, test::ToneWav(20));
    dir.write("songs/sub/notes.txt", "not audio");
    Player player(dir);
    player.startFirst();
    // First start: folders exist, nothing written until close.
    EXPECT_TRUE(DirectoryExists(dir.file("data/lrc")));
    EXPECT_TRUE(DirectoryExists(dir.file("data/music")));
    EXPECT_FALSE(FileExists(dir.file("data/Velmo.xml")));
    // The desktop entry is written on a worker after the first paint, which may come after
    // the first answer.
    const std::string entry = dir.file("share/applications/velmo.desktop");
    for (int i = 0; i < 100 && !FileExists(entry); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(FileExists(entry));

    // A later start from another working folder: each argument is its own entry, made
    // absolute by the sender, a folder brings its audio files; the first one plays.
    const std::string songs = dir.file("songs");
    const auto r = player.run({"a.wav", "b c.wav", "sub", "missing.wav"}, songs);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("no such file or folder: missing.wav"), std::string::npos) << r.out;
    EXPECT_TRUE(player.waitForTrace("AddAndPlay: " + songs + "/a.wav\n")) << player.trace();
    EXPECT_EQ(player.run({"--count"}).out, "4\n");
    EXPECT_EQ(player.run({"--current"}).out, "0\n") << "the first one plays";
    EXPECT_EQ(player.trace().find("AddAndPlay: " + songs + "/b c.wav"), std::string::npos)
        << "the others follow it without being played";

    // Without parameters: the player is activated, nothing is added.
    EXPECT_EQ(player.run({}).exitCode, 0);
    EXPECT_TRUE(player.waitForTrace("handover: activate")) << player.trace();

    // Two later starts at the same moment: two entries, never one joined name.
    std::vector<std::unique_ptr<QProcess>> later;
    for (const char* a : {"x1.wav", "x2.wav"})
        later.emplace_back(player.startLater({a}, songs));
    for (auto& p : later) {
        ASSERT_TRUE(p->waitForFinished(20000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    // A file URI, as the desktop entry's %U gives it.
    EXPECT_EQ(player.run({"file://" + QString::fromStdString(songs) + "/y%20z.wav"}).exitCode, 0);
    for (int i = 0; i < 50 && player.run({"--count"}).out != "7\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(player.run({"--count"}).out, "7\n") << player.trace();

    // SIGTERM closes the window the normal way: the settings and the playlist are written.
    EXPECT_EQ(player.stop(), 0);
    const std::string config = dir.read("data/Velmo.xml");
    EXPECT_NE(config.find("<Volume Value=\"65\"/>"), std::string::npos) << config;
    EXPECT_NE(config.find("<SKIN NAME=\"Default\"/>"), std::string::npos) << config;
    const std::string playlist = dir.read("data/Default.pls");
    std::size_t at = 0;
    for (const char* name : {"/a.wav", "/b c.wav", "/sub/d.wav", "/sub/e.wav"}) {
        at = playlist.find(songs + name, at);
        EXPECT_NE(at, std::string::npos) << name << " in order in " << playlist;
    }
    for (const char* name : {"/x1.wav", "/x2.wav", "/y z.wav"})
        EXPECT_NE(playlist.find(songs + name), std::string::npos) << name << playlist;
    EXPECT_EQ(playlist.find("notes.txt"), std::string::npos);
    EXPECT_EQ(playlist.find("missing.wav"), std::string::npos);
}

TEST(Instance, AHungPlayerIsReportedAndGetsNothingLate) {
    App();
    test::TempDir dir;
    dir.write("a.wav", test::ToneWav(20));
    Player player(dir);
    player.startFirst();
    player.signal(SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    const auto handover = player.run({QString::fromStdString(dir.file("a.wav"))});
    EXPECT_EQ(handover.exitCode, 1);
    EXPECT_NE(handover.out.find("not answering"), std::string::npos) << handover.out;
    EXPECT_LT(clock.elapsed(), 10000) << "the sender gives up after a few seconds";
    const auto count = player.run({"--count"});
    EXPECT_EQ(count.exitCode, 3) << "not the exit code of a player that is not running";
    EXPECT_NE(count.out.find("Velmo is running but not answering"), std::string::npos) << count.out;
    // Awake again: the hand-over its sender gave up on is not carried out behind its back.
    player.signal(SIGCONT);
    EXPECT_EQ(player.run({"--count"}).out, "0\n");
    EXPECT_EQ(player.stop(), 0);
}

TEST(Instance, ManyIdleConnectionsDoNotCloseTheChannel) {
    App();
    test::TempDir dir;
    dir.write("a.wav", test::ToneWav(20));
    Player player(dir);
    // Few file handles, so that idle connections could use them all up.
    player.startFirst(256);
    // More connections than the player has file handles; when its queue is full, wait
    // for it to take them.
    std::vector<int> idle;
    QElapsedTimer clock;
    clock.start();
    while (idle.size() < 300 && clock.elapsed() < 15000) {
        if (const int fd = IdleConnection(player.socketPath()); fd >= 0)
            idle.push_back(fd);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(idle.size(), 300u) << "the channel went away";
    const auto r = player.run({QString::fromStdString(dir.file("a.wav"))});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Hand-overs are gathered for a moment before the player acts on them.
    EXPECT_TRUE(player.waitForTrace("AddAndPlay: " + dir.file("a.wav") + "\n"));
    EXPECT_EQ(player.run({"--count"}).out, "1\n");
    for (int fd : idle)
        ::close(fd);
    EXPECT_EQ(player.stop(), 0);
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
