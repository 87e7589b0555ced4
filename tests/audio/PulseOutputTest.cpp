// The engine through a real PulseAudio server: the test starts a private server with a
// null sink, plays a tone and records the sink's monitor. Without a server it skips.
// Then what takes the place of a server that cannot be reached.

#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "audio/AudioTestSupport.h"
#include "core/audio/OutputChoice.h"
#include "core/audio/PulseLibrary.h"
#include "core/audio/PulseOutput.h"
#include "core/audio/TAudioEngine.h"
#include "core/base/Workers.h"
#include "support/TempDir.h"

using namespace velmo;
using namespace velmo::test;
using namespace std::chrono_literals;

namespace {

// A PulseAudio daemon of our own, with its runtime and state folders inside a temporary
// folder, reachable only through PULSE_SERVER. Stopped again on destruction.
class PrivatePulseServer {
  public:
    PrivatePulseServer() {
        const std::string run = dir_.path() + "run";
        const std::string env = "env -u PULSE_SERVER PULSE_RUNTIME_PATH='" + run +
                                "' PULSE_STATE_PATH='" + dir_.path() + "state' HOME='" +
                                dir_.path() + "' XDG_CONFIG_HOME='" + dir_.path() + "config' ";
        socket_ = run + "/native";
        const std::string command =
            env +
            "pulseaudio -D -n --exit-idle-time=-1 --disallow-exit=no --log-target=stderr "
            "--load='module-null-sink sink_name=t rate=44100' "
            "--load='module-native-protocol-unix socket=" +
            socket_ + " auth-anonymous=1' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        pidFile_ = run + "/pid";
        const char* old = std::getenv("PULSE_SERVER");
        oldServer_ = old ? old : "";
        hadServer_ = old != nullptr;
        ::setenv("PULSE_SERVER", server().c_str(), 1);
        running_ = WaitFor([&] { return std::filesystem::exists(socket_); }, 5000);
    }
    ~PrivatePulseServer() {
        if (!pidFile_.empty()) {
            std::system(("pactl -s '" + server() + "' exit >/dev/null 2>&1").c_str());
            if (!WaitFor([&] { return !std::filesystem::exists(socket_); }, 3000)) {
                std::ifstream pid(pidFile_);
                int n = 0;
                if (pid >> n && n > 0)
                    ::kill(n, SIGTERM);
            }
        }
        if (hadServer_)
            ::setenv("PULSE_SERVER", oldServer_.c_str(), 1);
        else
            ::unsetenv("PULSE_SERVER");
    }
    bool running() const { return running_; }
    std::string server() const { return "unix:" + socket_; }
    void stop() { std::system(("pactl -s '" + server() + "' exit >/dev/null 2>&1").c_str()); }

  private:
    TempDir dir_;
    std::string socket_;
    std::string pidFile_;
    std::string oldServer_;
    bool hadServer_ = false;
    bool running_ = false;
};

// Records the null sink's monitor on a thread of its own.
class MonitorRecorder {
  public:
    explicit MonitorRecorder(const std::string& server) {
        pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, 44100, 2};
        // Small fragments keep the idle null sink from working in two-second periods,
        // which would hold the first sound back for up to that long.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = 441 * 2 * sizeof(float);
        int error = 0;
        connection_ = pa_simple_new(server.c_str(), "velmo-test", PA_STREAM_RECORD, "t.monitor",
                                    "monitor", &sampleFormat, nullptr, &attr, &error);
        if (connection_)
            thread_ = std::thread([this] { record(); });
    }
    ~MonitorRecorder() {
        stop();
        if (connection_)
            pa_simple_free(connection_);
    }
    bool ok() const { return connection_ != nullptr; }
    // Whether the sink has started delivering (an idle null sink first finishes its long
    // idle period, up to two seconds).
    bool receiving() const { return blocks_ > 0; }
    // Root-mean-square of the last `ms` milliseconds recorded.
    double recentRms(int ms) const {
        std::lock_guard lock(mutex_);
        const std::size_t frames = samples_.size() / 2;
        const std::size_t want = static_cast<std::size_t>(44100 * ms / 1000);
        return frames < want ? 1.0 : Rms(samples_, frames - want, frames);
    }
    std::vector<float> stop() {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        std::lock_guard lock(mutex_);
        return samples_;
    }

  private:
    void record() {
        std::vector<float> block(2 * 441);
        int error = 0;
        while (!stopping_ && pa_simple_read(connection_, block.data(), block.size() * sizeof(float),
                                            &error) >= 0) {
            std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), block.begin(), block.end());
            ++blocks_;
        }
    }

    pa_simple* connection_ = nullptr;
    std::atomic<bool> stopping_{false};
    std::atomic<int> blocks_{0};
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    std::thread thread_;
};

}  // namespace

TEST(PulseOutput, PlaysAToneThroughTheSoundServerAtItsLevel) {
    PrivatePulseServer server;
    if (!server.running())
        GTEST_SKIP() << "no PulseAudio server could be started here";
    MonitorRecorder recorder(server.server());
    ASSERT_TRUE(recorder.ok());
    ASSERT_TRUE(WaitFor([&] { return recorder.receiving(); }, 5000));

    TempDir dir;
    dir.write("tone.wav", MakeSineWav({.seconds = 3.0, .frequency = 1000, .amplitude = 0.5}));
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    ManualTimers timers;
    AudioLayer layer([](const OutputFormat& format) {
        OutputChoice choice;
        std::string error;
        choice.device = PulseOutput::connect(format, error);
        return choice;
    });
    {
        TAudioEngine engine(layer, loop, workers, timers);
        EXPECT_EQ(layer.OutputName(), "pulse");
        EXPECT_TRUE(engine.OutputNotice().empty());
        engine.SetVolume(100);
        engine.Play(dir.file("tone.wav"));
        ASSERT_TRUE(loop.pumpUntil([&] { return engine.State() == TAudioEngine::kPlaying; }));
        const auto started = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(1200ms);
        const double elapsedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        // Heard, not merely written: the server's buffer is not counted as played.
        EXPECT_NEAR(engine.GetPosition(), elapsedMs - 100, 150);
        engine.Stop();
    }
    workers.shutdown();
    const std::vector<float> recorded = recorder.stop();
    const std::size_t frames = recorded.size() / 2;
    ASSERT_GT(frames, 44100u / 2);
    // The loudest tenth of a second holds the tone at the level it was played.
    double best = 0;
    for (std::size_t start = 0; start + 4410 <= frames; start += 2205)
        best = std::max(best, ToneAmplitude(recorded, start, start + 4410, 1000, 44100));
    EXPECT_NEAR(20 * std::log10(best / 0.5), 0.0, 1.0);
}

namespace {

OutputFactory PulseOnly() {
    return [](const OutputFormat& format) {
        OutputChoice choice;
        std::string error;
        choice.device = PulseOutput::connect(format, error);
        return choice;
    };
}

double SecondsHeard(AudioLayer& layer, AudioHandle h) {
    return layer.BytesToSeconds(h, layer.StreamPositionBytes(h));
}

}  // namespace

// The server holds several tenths of a second; none of it may be heard after a pause, and
// none of it may be lost: the resume goes on from where the sound stopped.
TEST(PulseOutput, PauseIsSilentAtOnceAndResumeLosesNothing) {
    PrivatePulseServer server;
    if (!server.running())
        GTEST_SKIP() << "no PulseAudio server could be started here";
    MonitorRecorder recorder(server.server());
    ASSERT_TRUE(recorder.ok());
    ASSERT_TRUE(WaitFor([&] { return recorder.receiving(); }, 5000));
    TempDir dir;
    dir.write("tone.wav", MakeSineWav({.seconds = 2.0, .frequency = 1000, .amplitude = 0.5}));
    AudioLayer layer(PulseOnly());
    ASSERT_TRUE(layer.OpenOutput(AudioLayer::kDefaultDevice, 44100));
    auto* device = dynamic_cast<PulseOutput*>(layer.Output());
    ASSERT_NE(device, nullptr);
    const AudioHandle h = layer.OpenFileStream(dir.file("tone.wav"));
    std::atomic<bool> ended{false};
    layer.OnStreamEnd(h, [&] { ended = true; });
    ASSERT_TRUE(layer.PlayStream(h, false));
    ASSERT_TRUE(WaitFor([&] { return recorder.recentRms(50) > 0.2; }, 3000));
    std::this_thread::sleep_for(500ms);

    ASSERT_TRUE(layer.PauseStream(h));
    const auto paused = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitFor([&] { return device->pauseConfirmed(); }, 1000));
    EXPECT_LT(std::chrono::steady_clock::now() - paused, 200ms);
    const double stoppedAt = SecondsHeard(layer, h);
    // The server holds at least half its buffer whenever the mixer keeps up.
    std::this_thread::sleep_for(150ms);
    EXPECT_LT(recorder.recentRms(50), 0.01) << "the server's buffer plays on after the pause";
    std::this_thread::sleep_for(150ms);
    EXPECT_NEAR(SecondsHeard(layer, h), stoppedAt, 0.005) << "the position runs on in a pause";

    ASSERT_TRUE(layer.PlayStream(h, false));
    const auto resumed = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return ended.load(); }, 5000));
    const double rest =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
    // What was left after the pause takes its full time: nothing the server held was dropped.
    EXPECT_GT(rest, 2.0 - stoppedAt - 0.05);
    EXPECT_LT(rest, 2.0 - stoppedAt + 0.6);
}

// A seek or a stop drops what the server still holds: the old sound stops at once and the
// new position is what is heard.
TEST(PulseOutput, SeekAndStopDropWhatTheServerHolds) {
    PrivatePulseServer server;
    if (!server.running())
        GTEST_SKIP() << "no PulseAudio server could be started here";
    MonitorRecorder recorder(server.server());
    ASSERT_TRUE(recorder.ok());
    ASSERT_TRUE(WaitFor([&] { return recorder.receiving(); }, 5000));
    TempDir dir;
    dir.write("tone.wav", MakeSineWav({.seconds = 4.0, .frequency = 1000, .amplitude = 0.5}));
    AudioLayer layer(PulseOnly());
    ASSERT_TRUE(layer.OpenOutput(AudioLayer::kDefaultDevice, 44100));
    const AudioHandle h = layer.OpenFileStream(dir.file("tone.wav"));
    ASSERT_TRUE(layer.PlayStream(h, false));
    ASSERT_TRUE(WaitFor([&] { return recorder.recentRms(50) > 0.2; }, 3000));

    ASSERT_TRUE(layer.StopStream(h));
    // The server holds at least half its buffer whenever the mixer keeps up.
    std::this_thread::sleep_for(150ms);
    EXPECT_LT(recorder.recentRms(50), 0.01) << "the server's buffer plays on after a stop";

    ASSERT_TRUE(layer.SeekStreamBytes(h, layer.SecondsToBytes(h, 3.0)));
    EXPECT_NEAR(SecondsHeard(layer, h), 3.0, 0.001);
    ASSERT_TRUE(layer.PlayStream(h, false));
    std::this_thread::sleep_for(300ms);
    // Heard from the new place on, less what the sink itself still holds.
    EXPECT_NEAR(SecondsHeard(layer, h), 3.3, 0.1);
    EXPECT_GT(recorder.recentRms(50), 0.2);
}

TEST(PulseOutput, LosingTheServerKeepsTimeInSilence) {
    PrivatePulseServer server;
    if (!server.running())
        GTEST_SKIP() << "no PulseAudio server could be started here";
    TempDir dir;
    dir.write("tone.wav", MakeSineWav({.seconds = 0.5}));
    AudioLayer layer([](const OutputFormat& format) {
        OutputChoice choice;
        std::string error;
        choice.device = PulseOutput::connect(format, error);
        return choice;
    });
    ASSERT_TRUE(layer.OpenOutput(AudioLayer::kDefaultDevice, 44100));
    const AudioHandle h = layer.OpenFileStream(dir.file("tone.wav"));
    std::atomic<bool> ended{false};
    layer.OnStreamEnd(h, [&] { ended = true; });
    server.stop();
    ASSERT_TRUE(WaitFor([&] { return !std::filesystem::exists(server.server().substr(5)); }, 3000));
    layer.PlayStream(h, false);
    // No sound any more, but the track still takes its time and ends.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(WaitFor([&] { return ended.load(); }, 3000));
    EXPECT_NEAR(layer.BytesToSeconds(h, layer.StreamPositionBytes(h)), 0.5, 0.001);
}

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = old ? old : "";
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    bool had_;
    std::string old_;
};

}  // namespace

namespace {

// A socket where a sound server would be that takes every connection and never says a
// word: a server that hangs. With `hangUp`, it closes each connection at once instead.
class SilentServer {
  public:
    explicit SilentServer(bool hangUp = false) : hangUp_(hangUp) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = dir_.file("native");
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listener_, 8) == 0)
            thread_ = std::thread([this] { acceptAll(); });
    }
    ~SilentServer() {
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        for (int fd : accepted_)
            ::close(fd);
        ::close(listener_);
    }
    std::string server() const { return "unix:" + dir_.file("native"); }

  private:
    void acceptAll() {
        for (int fd; (fd = ::accept(listener_, nullptr, nullptr)) >= 0;) {
            if (hangUp_)
                ::close(fd);
            else
                accepted_.push_back(fd);
        }
    }

    TempDir dir_;
    const bool hangUp_;
    int listener_ = -1;
    std::vector<int> accepted_;
    std::thread thread_;
};

constexpr auto kQuickLimit = 1000ms;

}  // namespace

// Whatever keeps the sound server out of reach, the player plays on the null device and
// tells the user, unless it was told to insist on the server.
TEST(PulseOutput, AnUnusableLibraryOrServerMeansTheNullDeviceAndTheNotice) {
    SilentServer silent;
    SilentServer hangingUp(true);
    const auto missing = PulseLibrary::Load("libvelmo-no-such-library.so.0");
    const auto foreign = PulseLibrary::Load("libm.so.6");
    EXPECT_FALSE(missing->usable());
    EXPECT_FALSE(foreign->usable());
    EXPECT_NE(foreign->error().find(": no pa_"), std::string::npos) << foreign->error();
    struct Case {
        const char* what;
        const PulseLibrary* library;
        std::string server;
    };
    const Case cases[] = {
        {"the library is missing", missing.get(), silent.server()},
        {"the library lacks a function", foreign.get(), silent.server()},
        {"nothing listens", nullptr, "unix:/nonexistent/velmo-test/native"},
        {"the server hangs up", nullptr, hangingUp.server()},
        {"the server never answers", nullptr, silent.server()},
    };
    const OutputFormat format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv server("PULSE_SERVER", c.server.c_str());
        PulseOptions options;
        options.timeLimit = kQuickLimit;
        options.library = c.library;
        {
            ScopedEnv automatic("VELMO_AUDIO", nullptr);
            const auto started = std::chrono::steady_clock::now();
            OutputChoice choice = ChooseOutput(format, {}, options);
            EXPECT_LT(std::chrono::steady_clock::now() - started, kQuickLimit + 4s);
            ASSERT_NE(choice.device, nullptr);
            EXPECT_STREQ(choice.device->name(), "null");
            EXPECT_EQ(choice.notice, kNoSoundServerNotice);
        }
        {
            ScopedEnv insist("VELMO_AUDIO", "pulse");
            OutputChoice choice = ChooseOutput(format, {}, options);
            EXPECT_EQ(choice.device, nullptr);
            EXPECT_EQ(choice.notice, "");
        }
    }
}

// The engine's start waits for no sound server: a song played at once plays (silently,
// once the server has had its time), and the notice reaches the main thread later.
TEST(PulseOutput, TheEngineStartsAndPlaysWhileTheServerSaysNothing) {
    SilentServer silent;
    ScopedEnv server("PULSE_SERVER", silent.server().c_str());
    ScopedEnv automatic("VELMO_AUDIO", nullptr);
    TempDir dir;
    dir.write("tone.wav", MakeSineWav({.seconds = 0.3}));
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    ManualTimers timers;
    AudioLayer layer;
    {
        const auto started = std::chrono::steady_clock::now();
        TAudioEngine engine(layer, loop, workers, timers);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
        EXPECT_EQ(layer.OutputName(), "");
        EXPECT_EQ(engine.OutputNotice(), "");
        std::string notice;
        engine.OnOutputNotice = [&](const std::string& text) { notice = text; };
        bool ended = false;
        engine.OnEnd = [&](int) { ended = true; };
        engine.Play(dir.file("tone.wav"));
        ASSERT_TRUE(loop.pumpUntil([&] { return engine.State() == TAudioEngine::kPlaying; }));
        EXPECT_EQ(engine.GetPosition(), 0);
        ASSERT_TRUE(loop.pumpUntil([&] { return !notice.empty(); }, 15000));
        EXPECT_EQ(notice, kNoSoundServerNotice);
        EXPECT_EQ(engine.OutputNotice(), kNoSoundServerNotice);
        EXPECT_EQ(layer.OutputName(), "null");
        EXPECT_TRUE(loop.pumpUntil([&] { return ended; }, 5000));
    }
    workers.shutdown();
}

TEST(PulseOutput, ClosingWhileTheServerSaysNothingDoesNotWaitOutTheTimeLimit) {
    SilentServer silent;
    ScopedEnv server("PULSE_SERVER", silent.server().c_str());
    ScopedEnv automatic("VELMO_AUDIO", nullptr);
    TempDir dir;
    dir.write("tone.wav", MakeSineWav({.seconds = 0.3}));
    AudioLayer layer;
    ASSERT_TRUE(layer.OpenOutput(AudioLayer::kDefaultDevice, 44100));
    std::atomic<bool> told{false};
    layer.WhenOutputChosen([&](bool) { told = true; });
    const AudioHandle h = layer.OpenFileStream(dir.file("tone.wav"));
    ASSERT_TRUE(layer.PlayStream(h, false));  // the mixer waits for the device
    std::this_thread::sleep_for(100ms);
    const auto closing = std::chrono::steady_clock::now();
    EXPECT_TRUE(layer.CloseOutput());
    EXPECT_LT(std::chrono::steady_clock::now() - closing, 1s);
    // A choice the closing cut short is no news: nobody is told there is no server.
    EXPECT_FALSE(told);
}

TEST(PulseOutput, InsistingOnAnAbsentServerIsAnOutputFailure) {
    ScopedEnv server("PULSE_SERVER", "unix:/nonexistent/velmo-test/native");
    ScopedEnv insist("VELMO_AUDIO", "pulse");
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    ManualTimers timers;
    AudioLayer layer;
    {
        TAudioEngine engine(layer, loop, workers, timers);
        std::vector<std::pair<int, int>> errors;
        engine.OnError = [&](int code, int detail) { errors.emplace_back(code, detail); };
        ASSERT_TRUE(loop.pumpUntil([&] { return !errors.empty(); }));
        EXPECT_EQ(errors.front(),
                  std::make_pair(TAudioEngine::kStopped, TAudioEngine::kOutputFailed));
        EXPECT_EQ(engine.OutputNotice(), "");
    }
    workers.shutdown();
}
