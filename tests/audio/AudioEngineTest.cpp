// The engine with its real layer on a null device whose clock the test moves: states and
// callbacks and their threads, the opening worker, error reports and the tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "audio/AudioTestSupport.h"
#include "audio/TestServer.h"
#include "core/audio/TAudioEngine.h"
#include "core/base/MainThread.h"
#include "core/base/Timer.h"
#include "core/base/Workers.h"
#include "support/TempDir.h"

// Counts allocations of the thread that asks for it, to show that the tick makes none.
namespace {
// Only the thread that sets this counts, so allocations made by the audio layer's thread or the
// workers while the flag is up are not counted.
thread_local bool countAllocations = false;
// The running count for this thread, reset by the test just before it raises the flag.
thread_local int allocations = 0;
}  // namespace

// Replaces the global operator new for the whole test binary, so every allocation passes the
// counter; a request for zero bytes still gets a distinct pointer, and a failed malloc throws as
// the standard requires.
void* operator new(std::size_t size) {
    if (countAllocations)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Out of line, so that the compiler does not see new's memory reach free().
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form also goes to free(), so memory from the replaced new is released the same way
// whichever delete the compiler picks.
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace velmo;
using namespace velmo::test;
using namespace std::chrono_literals;

namespace {

using E = TAudioEngine;

// The arguments of the last OnTick, copied out so that a test can check them after the callback
// has returned.
struct Tick {
    int state = 0;
    int length = 0;
    int position = 0;
    std::array<float, E::kSpectrumBlock> spectrum{};
    std::array<std::int32_t, E::kSampleBlock> samples{};
};

// Runs the real engine on a hand-driven main loop, timers and null device. Nothing moves until a
// test calls run(), pumpUntil() or advance(), so every check sees one known moment.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = std::make_unique<E>(audio.layer(), loop, workers, timers);
        // Every state lands in `states` in order; allOnMain becomes false for good once any
        // callback runs off the loop's thread.
        engine->OnStateChange = [this](int s) {
            states.push_back(s);
            allOnMain = allOnMain && loop.isMainThread();
        };
        engine->OnError = [this](int code, int detail) { errors.emplace_back(code, detail); };
        engine->OnEnd = [this](int code) {
            ends.push_back(code);
            allOnMain = allOnMain && loop.isMainThread();
        };
        // Copies both spans into `tick`, so the values stay readable after the call.
        engine->OnTick = [this](int s, int length, int position,
                                std::span<const float, E::kSpectrumBlock> spectrum,
                                std::span<const std::int32_t, E::kSampleBlock> samples) {
            ++ticks;
            tick.state = s;
            tick.length = length;
            tick.position = position;
            std::copy(spectrum.begin(), spectrum.end(), tick.spectrum.begin());
            std::copy(samples.begin(), samples.end(), tick.samples.begin());
        };
        // Volume 100 leaves the tone's amplitude as it is in the file, which the equalizer test's
        // 0.1 checks rely on.
        engine->SetVolume(100);
    }
    void TearDown() override {
        engine.reset();
        workers.shutdown();
    }

    // Writes the tone into the temporary directory and returns its path; a second call with the
    // same name overwrites the first file.
    std::string wav(const WavTone& tone, const std::string& name = "tone.wav") {
        dir.write(name, MakeSineWav(tone));
        return dir.file(name);
    }
    // Plays `name` and waits until the opening worker has finished.
    void playAndWait(const std::string& name) {
        // Counting errors as well as states makes a local failure end the wait too, since such a
        // failure adds an error and no state.
        const std::size_t before = states.size() + errors.size();
        engine->Play(name);
        // The open is only done when three things hold: the state has settled, a new report has
        // arrived, and no worker is left running. For an address, kConnecting alone satisfies the
        // second condition but not the first.
        ASSERT_TRUE(loop.pumpUntil([&] {
            return (engine->State() == E::kPlaying || engine->State() == E::kOpenFailed) &&
                   states.size() + errors.size() > before && workers.running() == 0;
        }));
    }
    // Lets `ms` of playback pass: sound, ticks and main-thread work.
    void run(int ms) {
        // Time moves in whole ticks, so `ms` is rounded up to the next multiple of kTickMs. Each
        // step first feeds the device and delivers what its thread posted, then fires the tick
        // timer and delivers what that posted.
        for (int done = 0; done < ms; done += E::kTickMs) {
            audio.advance(E::kTickMs);
            loop.pump();
            timers.advance(E::kTickMs);
            loop.pump();
        }
    }

    ManualMainLoop loop;
    // Declared after `loop`, which it is built from.
    WorkerRegistry workers{loop};
    ManualTimers timers;
    ManualAudio audio;
    TempDir dir;
    // Declared after everything it uses, so on destruction it goes before the timers, workers and
    // loop and before the temporary files are removed.
    std::unique_ptr<E> engine;

    std::vector<int> states;
    // Each OnError as its code and detail.
    std::vector<std::pair<int, int>> errors;
    std::vector<int> ends;
    bool allOnMain = true;
    int ticks = 0;
    Tick tick;
};

// Only the lower 512 bins are searched; the tick test shows the rest are zero.
std::size_t peakBin(const Tick& t) {
    return static_cast<std::size_t>(std::max_element(t.spectrum.begin(), t.spectrum.begin() + 512) -
                                    t.spectrum.begin());
}

// Silence means both the spectrum and the sample block are all zero.
bool silent(const Tick& t) {
    return std::all_of(t.spectrum.begin(), t.spectrum.end(), [](float v) { return v == 0; }) &&
           std::all_of(t.samples.begin(), t.samples.end(), [](std::int32_t v) { return v == 0; });
}

}  // namespace

TEST_F(EngineTest, StartsAFileWithItsLengthBitrateAndFilter) {
    // 62.5 s in a file of exactly 1 000 000 bytes: 1e6 / 7812.5 + 0.5 = 128.5 -> 128.
    std::string fmt =
        std::string("\x01\x00\x01\x00\x40\x1F\x00\x00\x40\x1F\x00\x00\x01\x00\x08\x00", 16);
    // The JUNK chunk pads the file to exactly 1 000 000 bytes: after the 500 000 data bytes, 52
    // bytes are left for the chunk headers.
    dir.write("long.wav", MakeRiff({{"fmt ", fmt},
                                    {"JUNK", std::string(1000000 - 500052, '\0')},
                                    {"data", std::string(500000, '\x80')}}));
    EXPECT_EQ(engine->State(), E::kStopped);
    playAndWait(dir.file("long.wav"));
    // A local file goes straight to playing, with no connecting state.
    EXPECT_EQ(states, std::vector<int>{E::kPlaying});
    EXPECT_TRUE(errors.empty());
    // Length is in milliseconds: 62.5 s gives 62500.
    EXPECT_EQ(engine->GetLength(), 62500);
    EXPECT_EQ(engine->Bitrate(), 128);
    EXPECT_EQ(engine->Url(), dir.file("long.wav"));
    // The filter is the base patterns, then the layer's extra formats, then the cue sheet pattern,
    // in that order.
    EXPECT_EQ(engine->Filter(),
              E::kFilterBase + audio.layer().ExtraFormatPatterns() + E::kCueSheetPattern);
    EXPECT_NE(engine->Filter().find(";*.flac"), std::string::npos);
    EXPECT_TRUE(engine->OutputNotice().empty());
}

TEST_F(EngineTest, EndOfTrackReachesOnEndOnTheMainThread) {
    playAndWait(wav({.seconds = 0.3}));
    // 200 ms into a 300 ms tone, nothing has ended yet.
    run(200);
    EXPECT_TRUE(ends.empty());
    // 400 ms more covers the rest of the tone plus what the device still holds.
    run(400);
    EXPECT_EQ(ends, std::vector<int>{E::kEnded});
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(engine->State(), E::kEnded);
    // The tick goes on in the ended state, with silent blocks and the track's end.
    const int before = ticks;
    run(100);
    EXPECT_GT(ticks, before);
    EXPECT_EQ(tick.state, E::kEnded);
    // Once ended, the tick reports the position at the track's length.
    EXPECT_EQ(tick.position, 300);
    EXPECT_EQ(tick.length, 300);
    EXPECT_TRUE(silent(tick));
}

TEST_F(EngineTest, PauseAndResumeContinueWhereItWas) {
    playAndWait(wav({.seconds = 3.0}));
    run(1000);
    // Positions follow what the device has played, within 20 ms of the clock.
    EXPECT_NEAR(engine->GetPosition(), 1000, 20);
    engine->Pause();
    EXPECT_EQ(states.back(), E::kPaused);
    run(300);  // the little the device still held plays out
    const int paused = engine->GetPosition();
    run(500);
    // Paused, the position stays exactly where it was.
    EXPECT_EQ(engine->GetPosition(), paused);
    EXPECT_EQ(tick.state, E::kPaused);
    EXPECT_TRUE(silent(tick));
    engine->Resume();
    EXPECT_EQ(states.back(), E::kPlaying);
    run(500);
    EXPECT_NEAR(engine->GetPosition(), paused + 500, 20);
}

TEST_F(EngineTest, StopThenPlayStartsFromTheBeginningWithANewStream) {
    const std::string file = wav({.seconds = 3.0});
    playAndWait(file);
    run(1000);
    engine->Stop();
    EXPECT_EQ(engine->State(), E::kStopped);
    const int before = ticks;
    run(200);
    EXPECT_EQ(ticks, before) << "no tick while stopped";
    playAndWait(file);
    // The stop itself is reported between the two starts.
    EXPECT_EQ(states, (std::vector<int>{E::kPlaying, E::kStopped, E::kPlaying}));
    // The new stream starts near zero; the first blocks may already have played during the wait.
    EXPECT_LT(engine->GetPosition(), 60);
    run(500);
    EXPECT_NEAR(engine->GetPosition(), 500, 20);
}

TEST_F(EngineTest, SetPositionMovesToTheNewPlace) {
    playAndWait(wav({.seconds = 5.0}));
    run(500);
    engine->SetPosition(3000);
    // A seek is reported at once, within a millisecond.
    EXPECT_NEAR(engine->GetPosition(), 3000, 1);
    run(1000);
    // 3000 + 1000 would be 4000, but audio queued before the seek plays first. So 3900 ± 110
    // accepts anything from 3790 to 4010.
    EXPECT_NEAR(engine->GetPosition(), 3900, 110);
}

TEST_F(EngineTest, EqualizerGainsSetBeforeATrackApplyToItsNewBands) {
    // The fifth of ten gains gets +12 dB before any stream exists; the engine has to apply it to
    // the bands it builds when the track opens.
    engine->SetEqualizer({0, 0, 0, 0, 12, 0, 0, 0, 0, 0});
    playAndWait(wav({.seconds = 2.0, .amplitude = 0.1}));
    // Captures 44100 frames; `out` holds two channels of them.
    audio.device().startCapture(44100);
    run(500);
    engine->SetEqualizer({});  // while playing: at once
    run(600);  // the device takes blocks in bursts: give it time to fill the capture
    const auto out = audio.device().captured();
    ASSERT_EQ(out.size(), 2u * 44100);
    // At 44100 a second, the range 4410 to 17640 is 0.1 s to 0.4 s, still before the gains are
    // cleared. A +12 dB boost turns 0.1 into about 0.4.
    EXPECT_NEAR(20 * std::log10(ToneAmplitude(out, 4410, 17640, 1000, 44100) / 0.1), 12, 0.5);
    // The range 30000 to 44100 begins well after the half second at which the gains were cleared,
    // which leaves room for the blocks already queued.
    EXPECT_NEAR(ToneAmplitude(out, 30000, 44100, 1000, 44100), 0.1, 0.005);
}

TEST_F(EngineTest, TheTickCarriesPositionLengthAndTheSpectrumOfWhatPlays) {
    playAndWait(wav({.seconds = 2.0, .frequency = 1000, .amplitude = 1.0}));
    run(300);
    EXPECT_EQ(tick.state, E::kPlaying);
    EXPECT_EQ(tick.length, 2000);
    EXPECT_NEAR(tick.position, 300, 20);
    EXPECT_EQ(peakBin(tick), 23u);  // 1000 Hz in bins of 44100/1024 Hz
    // A full-scale 1000 Hz tone gives a peak of about 0.4 in its bin.
    EXPECT_NEAR(tick.spectrum[23], 0.4, 0.15);
    EXPECT_TRUE(std::all_of(tick.spectrum.begin() + 512, tick.spectrum.end(),
                            [](float v) { return v == 0; }));
    EXPECT_FALSE(silent(tick));
}

TEST_F(EngineTest, WhatNobodyLooksAtIsNotWorkedOut) {
    playAndWait(wav({.seconds = 2.0, .frequency = 1000, .amplitude = 1.0}));
    bool shown = false;
    // SpectrumWanted is asked on each tick, while SamplesWanted is a plain flag set once.
    engine->SpectrumWanted = [&] { return shown; };
    engine->SamplesWanted = false;
    run(300);
    EXPECT_EQ(tick.state, E::kPlaying);
    EXPECT_NEAR(tick.position, 300, 20);
    // The tick still comes with its state and position; only the spectrum and samples are left at
    // zero.
    EXPECT_TRUE(silent(tick)) << "a hidden spectrum and unread samples stay silent";
    shown = true;
    run(50);
    // The spectrum is back within 50 ms of being wanted again, while the samples stay zero because
    // SamplesWanted is still false.
    EXPECT_EQ(peakBin(tick), 23u) << "the spectrum comes back with the window";
    EXPECT_TRUE(std::all_of(tick.samples.begin(), tick.samples.end(),
                            [](std::int32_t v) { return v == 0; }));
}

TEST_F(EngineTest, TheTickAllocatesNothing) {
    playAndWait(wav({.seconds = 2.0}));
    run(200);
    // A callback that copies nothing, so only what the engine itself does per tick gets counted.
    engine->OnTick = [this](int s, int, int position, std::span<const float, E::kSpectrumBlock>,
                            std::span<const std::int32_t, E::kSampleBlock>) {
        ++ticks;
        tick.state = s;
        tick.position = position;
    };
    const int before = ticks;
    // Counting covers only the timer advance on this thread, which is where the ticks run.
    countAllocations = true;
    allocations = 0;
    // Four ticks' worth of time gives exactly four ticks, with no allocation.
    timers.advance(E::kTickMs * 4);
    countAllocations = false;
    EXPECT_EQ(ticks, before + 4);
    EXPECT_EQ(allocations, 0);
    // Pause is called outside the counting window, since recording its state change may allocate;
    // the paused tick that follows must not.
    engine->Pause();
    countAllocations = true;
    timers.advance(E::kTickMs);
    countAllocations = false;
    EXPECT_EQ(allocations, 0);
}

TEST_F(EngineTest, LocalFilesThatDoNotOpenFailAtOnceWithTheirReason) {
    const std::string good = MakeSineWav({.seconds = 0.5});
    const struct {
        std::string name, bytes;
        AudioError reason;
    } files[] = {
        {"garbage.mp3", std::string(3000, '\x11'), AudioError::FileFormat},
        {"cut.wav", good.substr(0, 40), AudioError::FileFormat},
        {"empty.flac", "", AudioError::EmptyFile},
        {"missing.mp3", "", AudioError::NoSuchFile},
    };
    for (const auto& f : files) {
        // The missing file is never written, so its open meets no file at all.
        if (f.reason != AudioError::NoSuchFile)
            dir.write(f.name, f.bytes);
        // The lists are cleared per file, so each check sees only that file's reports.
        states.clear();
        errors.clear();
        playAndWait(dir.file(f.name));
        EXPECT_EQ(engine->State(), E::kOpenFailed) << f.name;
        // Never "connecting": there is nothing to connect to.
        EXPECT_TRUE(states.empty()) << f.name;
        // A failed open carries kOpenFailed with the layer's reason as its detail.
        EXPECT_EQ(errors,
                  (std::vector<std::pair<int, int>>{{E::kOpenFailed, static_cast<int>(f.reason)}}))
            << f.name;
    }
    // The engine recovers: the next good file plays.
    dir.write("good.wav", good);
    playAndWait(dir.file("good.wav"));
    EXPECT_EQ(engine->State(), E::kPlaying);
}

// --- network streams ----------------------------------------------------------------------

namespace {

// Adds a local HTTP server and records the engine's download blocks. The mutex is needed because
// those blocks come from a thread other than the test's.
class EngineNetTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        song = MakeSineWav({.seconds = 1.0});
        auto& r = server.routes();
        r.Get("/song.wav", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(song, "audio/wav");
        });
        // The 150 ms delay keeps the open pending long enough for a second Play to arrive during
        // it.
        r.Get("/slow.wav", [this](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(150ms);
            res.set_content(song, "audio/wav");
        });
        // Sends the first 100 bytes, then holds the connection open until the server is released,
        // so the open stays unfinished for as long as a test needs.
        r.Get("/held.wav", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("audio/wav",
                                             [this](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset == 0)
                                                     sink.write(song.data(), 100);
                                                 while (!server.released())
                                                     std::this_thread::sleep_for(5ms);
                                                 sink.done();
                                                 return true;
                                             });
        });
        server.start();
        // The engine itself, not the fixture's pointer to it: a block may still arrive while
        // TearDown resets that pointer and the engine's end stops the download.
        engine->OnDownload = [this, self = engine.get()](const void* buffer, std::uint32_t length,
                                                         std::uint64_t generation) {
            std::lock_guard lock(mutex);
            downloadOnMain = downloadOnMain || loop.isMainThread();
            // Records any block tagged with a generation other than the engine's current one.
            foreignGeneration = foreignGeneration || generation != self->StreamGeneration();
            // A null buffer marks the end of the download; nothing should follow it.
            if (!buffer) {
                ++nullBlocks;
                return;
            }
            if (nullBlocks)
                afterEnd = true;
            downloaded.append(static_cast<const char*>(buffer), length);
        };
    }
    int nulls() {
        std::lock_guard lock(mutex);
        return nullBlocks;
    }

    TestServer server;
    std::string song;
    std::mutex mutex;
    std::string downloaded;
    int nullBlocks = 0;
    bool afterEnd = false;
    bool downloadOnMain = false;
    bool foreignGeneration = false;
};

}  // namespace

TEST_F(EngineNetTest, AnAddressIsTriedAsAFileThenConnectsAndPlays) {
    playAndWait(server.url("/song.wav"));
    // An address first shows the connecting state, then playing.
    EXPECT_EQ(states, (std::vector<int>{E::kConnecting, E::kPlaying}));
    EXPECT_TRUE(allOnMain);
    // NetFileSize equals the bytes served, taken from the announced size.
    EXPECT_EQ(engine->NetFileSize, song.size());
    // Blocks arrive on another thread, so the test waits for the closing null block before it
    // reads `downloaded`.
    ASSERT_TRUE(WaitFor([&] { return nulls() == 1; }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(downloaded, song);
    EXPECT_FALSE(afterEnd);
    EXPECT_FALSE(downloadOnMain);
    EXPECT_FALSE(foreignGeneration);
    EXPECT_TRUE(engine->NetDownloadComplete);
    // The one-second tone gives 1000 ms.
    EXPECT_EQ(engine->GetLength(), 1000);
}

TEST_F(EngineNetTest, PlayWhileAnOpenIsPendingIsRefusedAndThePendingOpenGoesOn) {
    engine->Play(server.url("/slow.wav"));
    ASSERT_TRUE(loop.pumpUntil([&] { return !states.empty(); }));
    EXPECT_EQ(states, std::vector<int>{E::kConnecting});
    engine->Play(wav({}));
    // The refusal comes as an error with detail -3 and changes no state.
    EXPECT_EQ(errors, (std::vector<std::pair<int, int>>{{E::kEnded, -3}}));
    ASSERT_TRUE(loop.pumpUntil([&] { return engine->State() == E::kPlaying; }));
    // The pending open goes on to play its own address.
    EXPECT_EQ(engine->Url(), server.url("/slow.wav"));
}

TEST_F(EngineNetTest, StopDuringANetworkOpenStopsAtOnceAndFailsWhenTheWorkerEnds) {
    engine->Play(server.url("/held.wav"));
    ASSERT_TRUE(loop.pumpUntil([&] {
        std::lock_guard lock(mutex);
        return !downloaded.empty();
    }));
    // A pending stream has a nonzero generation.
    const std::uint64_t abandoned = engine->StreamGeneration();
    engine->Stop();
    EXPECT_EQ(engine->State(), E::kStopped);
    EXPECT_EQ(states, (std::vector<int>{E::kConnecting, E::kStopped}));
    // Its blocks name a stream the engine no longer answers for.
    EXPECT_NE(abandoned, 0u);
    // After Stop the engine answers for no stream, shown by generation zero.
    EXPECT_EQ(engine->StreamGeneration(), 0u);
    // The worker's failure arrives only once it ends, after Stop has already reported kStopped.
    ASSERT_TRUE(loop.pumpUntil([&] { return !errors.empty() && workers.running() == 0; }));
    EXPECT_EQ(errors, (std::vector<std::pair<int, int>>{{E::kOpenFailed, 5}}));
    EXPECT_EQ(engine->State(), E::kOpenFailed);
    // The abandoned download was ended, not completed, and feeds nothing more.
    std::this_thread::sleep_for(50ms);
    std::lock_guard lock(mutex);
    EXPECT_EQ(nullBlocks, 1);
    EXPECT_FALSE(afterEnd);
    EXPECT_FALSE(engine->NetDownloadComplete);
}

TEST_F(EngineNetTest, AFailedNetworkOpenReportsDetailFive) {
    // Nothing listens on port 1, so the connection fails.
    playAndWait("http://127.0.0.1:1/song.mp3");
    EXPECT_EQ(states, std::vector<int>{E::kConnecting});
    EXPECT_EQ(errors, (std::vector<std::pair<int, int>>{{E::kOpenFailed, 5}}));
    // Nothing was downloaded, so no null block is sent.
    EXPECT_EQ(nulls(), 0);
}
