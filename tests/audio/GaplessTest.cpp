// Tracks that follow each other without a gap, on the null device whose output the test
// keeps: two files back to back, two tracks of one file (a cue sheet's), a change of rate
// and channels between them, and the engine's reports in their usual order. Also a part
// of a file played alone, its length, position and seeks, and a start part-way in.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio/AudioTestSupport.h"
#include "core/audio/TAudioEngine.h"
#include "core/base/MainThread.h"
#include "core/base/Timer.h"
#include "core/base/Workers.h"
#include "support/TempDir.h"

using namespace velmo;
using namespace velmo::test;

namespace {

using E = TAudioEngine;

// Samples of a sine that may go on from where another left off: `first` is the index
// of its first sample in the whole tone.
std::vector<std::int16_t> Sine(int rate, double frequency, std::size_t first, std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(std::lrint(
            0.5 * 32767 * std::sin(2 * std::numbers::pi * frequency * double(first + i) / rate)));
    return samples;
}

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 16-bit WAV of `samples`, the same on every channel.
std::string Wav(const std::vector<std::int16_t>& samples, int rate, int channels) {
    std::string fmt;
    PutLe(fmt, 1, 2);
    PutLe(fmt, static_cast<std::uint32_t>(channels), 2);
    PutLe(fmt, static_cast<std::uint32_t>(rate), 4);
    PutLe(fmt, static_cast<std::uint32_t>(rate * channels * 2), 4);
    PutLe(fmt, static_cast<std::uint32_t>(channels * 2), 2);
    PutLe(fmt, 16, 2);
    std::string data;
    for (std::int16_t s : samples)
        for (int c = 0; c < channels; ++c)
            PutLe(data, static_cast<std::uint16_t>(s), 2);
    return MakeRiff({{"fmt ", fmt}, {"data", data}});
}

struct Track {
    std::string name;
    PlayRequest request;
};

class GaplessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = std::make_unique<E>(audio.layer(), loop, workers, timers);
        engine->OnStateChange = [this](int s) { reports.push_back("state " + std::to_string(s)); };
        engine->OnError = [this](int code, int detail) {
            reports.push_back("error " + std::to_string(code) + " " + std::to_string(detail));
        };
        // The controller's part: at the end, stop and play what the list says is next.
        engine->OnEnd = [this](int) {
            reports.push_back("end");
            if (queue.empty())
                return;
            const Track next = queue.front();
            queue.erase(queue.begin());
            engine->Stop();
            engine->Play(next.name, next.request);
        };
        engine->UpcomingTrack = [this](std::string& name, PlayRequest& request) {
            ++asked;
            if (queue.empty())
                return false;
            name = queue.front().name;
            request = queue.front().request;
            return true;
        };
        engine->SetVolume(100);
        audio.device().startCapture(ManualAudio::kRate * 10);
    }
    void TearDown() override {
        engine.reset();
        workers.shutdown();
    }

    std::string file(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        return dir.file(name);
    }
    void play(const Track& first, std::vector<Track> then) {
        queue = std::move(then);
        engine->Play(first.name, first.request);
        ASSERT_TRUE(loop.pumpUntil([&] { return engine->State() == E::kPlaying; }));
    }
    // Lets `ms` of playback pass: sound, workers' results and ticks.
    void run(int ms) {
        for (int done = 0; done < ms; done += E::kTickMs) {
            audio.advance(E::kTickMs);
            loop.pumpUntil([&] { return workers.running() == 0; }, 2000);
            loop.pump();
            timers.advance(E::kTickMs);
            loop.pump();
        }
    }
    // The output as left channel samples, and as whole 16-bit values.
    std::vector<float> left() {
        const std::vector<float> stereo = audio.device().captured();
        std::vector<float> out(stereo.size() / 2);
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]);
            out[i] = stereo[2 * i];
        }
        return out;
    }

    ManualMainLoop loop;
    WorkerRegistry workers{loop};
    ManualTimers timers;
    ManualAudio audio;
    TempDir dir;
    std::unique_ptr<E> engine;
    std::vector<Track> queue;
    std::vector<std::string> reports;
    int asked = 0;
};

// What came out is exactly `expected` (16-bit samples as the decoder reads them), then
// nothing but silence: not a sample inserted, lost or changed anywhere, the joint
// included.
void ExpectExactly(const std::vector<float>& out, const std::vector<std::int16_t>& expected) {
    ASSERT_GE(out.size(), expected.size());
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (out[i] != expected[i] / 32768.0f && wrong++ < 5)
            ADD_FAILURE() << "sample " << i << ": " << out[i] * 32768 << " instead of "
                          << expected[i];
    EXPECT_EQ(wrong, 0u);
    for (std::size_t i = expected.size(); i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << "after the end, at " << i;
}

const std::vector<std::string> kTwoTracksReports = {"state 1002", "end", "state 1001", "state 1002",
                                                    "end"};

}  // namespace

TEST_F(GaplessTest, TwoFilesFollowOnTheNextSample) {
    // One tone cut in two files at an odd place: heard whole, the joint cannot be told.
    const int rate = ManualAudio::kRate;
    const std::size_t n1 = 30013, n2 = 21011;
    const std::vector<std::int16_t> a = Sine(rate, 441, 0, n1);
    const std::vector<std::int16_t> b = Sine(rate, 441, n1, n2);
    const std::string first = file("a.wav", Wav(a, rate, 2));
    const std::string second = file("b.wav", Wav(b, rate, 2));
    play({first, {}}, {{second, {}}});
    run(1600);
    EXPECT_EQ(reports, kTwoTracksReports);
    std::vector<std::int16_t> whole = a;
    whole.insert(whole.end(), b.begin(), b.end());
    ExpectExactly(left(), whole);
    // The second file was opened once, ahead: no open more than playing it would take.
    EXPECT_EQ(audio.layer().DecodersOpened(), 2u);
    EXPECT_EQ(engine->Url(), second);
    EXPECT_EQ(engine->GetLength(), static_cast<int>(n2 * 1000 / rate));
    EXPECT_GE(asked, 1);
}

TEST_F(GaplessTest, TracksOfOneFileGoOnWithItsDecoder) {
    const int rate = ManualAudio::kRate;
    const std::size_t frames = 66150;  // 1.5 s
    const std::vector<std::int16_t> tone = Sine(rate, 330, 0, frames);
    const std::string album = file("album.wav", Wav(tone, rate, 2));
    // Two tracks split on a cue frame that is no whole number of samples.
    const double joint = 37 / 75.0;
    PlayRequest one, two;
    one.rangeEnd = joint;
    two.rangeStart = joint;
    play({album, one}, {{album, two}});
    EXPECT_EQ(engine->GetLength(), static_cast<int>(joint * 1000));
    run(2200);
    EXPECT_EQ(reports, kTwoTracksReports);
    ExpectExactly(left(), tone);
    EXPECT_EQ(audio.layer().DecodersOpened(), 1u) << "the second track opened nothing";
    EXPECT_EQ(engine->GetLength(), static_cast<int>((1.5 - joint) * 1000));
    EXPECT_EQ(engine->GetPosition(), engine->GetLength());
}

TEST_F(GaplessTest, ARateAndChannelChangeIsResampledWithoutAGap) {
    const std::size_t n1 = 22050;
    const std::vector<std::int16_t> a = Sine(44100, 500, 0, n1);
    const std::vector<std::int16_t> b = Sine(22050, 500, 0, 11025);
    play({file("a.wav", Wav(a, 44100, 2)), {}}, {{file("b.wav", Wav(b, 22050, 1)), {}}});
    run(1600);
    EXPECT_EQ(reports, kTwoTracksReports);
    const std::vector<float> out = left();
    for (std::size_t i = 0; i < n1; ++i)
        ASSERT_EQ(out[i], a[i] / 32768.0f) << i;
    // Then the mono track at twice the rate, on both channels, with no silence between:
    // never two samples at zero in a row (a 500 Hz tone crosses zero in one step).
    std::size_t last = out.size() - 1;
    while (last > n1 && out[last] == 0.0f)
        --last;
    EXPECT_NEAR(static_cast<double>(last + 1 - n1), 22050, 64);
    for (std::size_t i = n1 - 200; i < last; ++i)
        ASSERT_FALSE(out[i] == 0.0f && out[i + 1] == 0.0f) << i;
    double largestStep = 0;
    for (std::size_t i = n1 - 200; i < n1 + 200; ++i)
        largestStep = std::max(largestStep, double(std::fabs(out[i + 1] - out[i])));
    // A step of the tone itself is 0.5 * 2 pi * 500 / 44100 = 0.036: nothing clicks.
    EXPECT_LT(largestStep, 0.05);
}

TEST_F(GaplessTest, WhatFollowsChangesWhenTheListDoes) {
    const std::vector<std::int16_t> a = Sine(44100, 441, 0, 22050);
    const std::vector<std::int16_t> b = Sine(44100, 882, 0, 22050);
    const std::vector<std::int16_t> c = Sine(44100, 220, 0, 11025);
    const std::string fileB = file("b.wav", Wav(b, 44100, 2));
    const std::string fileC = file("c.wav", Wav(c, 44100, 2));
    play({file("a.wav", Wav(a, 44100, 2)), {}}, {{fileB, {}}});
    run(300);
    // The list changed after b was opened ahead: c follows instead, as seamlessly.
    queue = {{fileC, {}}};
    engine->UpcomingChanged();
    run(1500);
    EXPECT_EQ(reports, kTwoTracksReports);
    EXPECT_EQ(engine->Url(), fileC);
    std::vector<std::int16_t> heard = a;
    heard.insert(heard.end(), c.begin(), c.end());
    ExpectExactly(left(), heard);
    EXPECT_EQ(audio.layer().DecodersOpened(), 3u);
}

TEST_F(GaplessTest, AnotherTrackPlayedAtTheEndReplacesTheOneOpenedAhead) {
    const std::vector<std::int16_t> a = Sine(44100, 441, 0, 22050);
    const std::string fileB = file("b.wav", Wav(Sine(44100, 882, 0, 22050), 44100, 2));
    const std::string fileC = file("c.wav", Wav(Sine(44100, 220, 0, 11025), 44100, 2));
    play({file("a.wav", Wav(a, 44100, 2)), {}}, {{fileB, {}}});
    run(300);
    // Nobody said the list changed: at the end the owner plays c, and b goes at once.
    queue = {{fileC, {}}};
    run(1500);
    EXPECT_EQ(reports, kTwoTracksReports);
    EXPECT_EQ(engine->Url(), fileC);
    const std::vector<float> out = left();
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(out[i], a[i] / 32768.0f) << i;
    EXPECT_EQ(audio.layer().DecodersOpened(), 3u);
}

TEST_F(GaplessTest, ATrackTakenEarlyStartsWithTheStreamOpenedAhead) {
    const std::vector<std::int16_t> a = Sine(44100, 441, 0, 44100 * 2);
    const std::vector<std::int16_t> b = Sine(44100, 882, 0, 22050);
    const std::string fileB = file("b.wav", Wav(b, 44100, 2));
    play({file("a.wav", Wav(a, 44100, 2)), {}}, {{fileB, {}}});
    run(300);
    // The user skips to the next track before the first ends: its stream is taken.
    queue.clear();
    engine->Stop();
    engine->Play(fileB, {});
    loop.pump();
    EXPECT_EQ(engine->State(), E::kPlaying);
    EXPECT_EQ(engine->Url(), fileB);
    EXPECT_EQ(audio.layer().DecodersOpened(), 2u);
    run(800);
    EXPECT_EQ(reports, (std::vector<std::string>{"state 1002", "state 1001", "state 1002", "end"}));
}

TEST_F(GaplessTest, APartOfAFilePlaysAloneWithItsOwnTimes) {
    const std::vector<std::int16_t> tone = Sine(44100, 441, 0, 44100 * 2);
    const std::string name = file("album.wav", Wav(tone, 44100, 2));
    PlayRequest part;
    part.rangeStart = 0.5;
    part.rangeEnd = 1.25;
    part.startAtMs = 250;  // where an earlier run stopped, in the part
    play({name, part}, {});
    EXPECT_EQ(engine->GetLength(), 750);
    EXPECT_EQ(engine->GetPosition(), 250);
    run(200);
    EXPECT_NEAR(engine->GetPosition(), 450, 60);
    engine->SetPosition(100);  // inside the part
    run(1000);
    EXPECT_EQ(reports, (std::vector<std::string>{"state 1002", "end"}));
    EXPECT_EQ(engine->GetPosition(), 750);
    const std::vector<float> out = left();
    // The first sample heard is the file's at 0.75 s.
    EXPECT_EQ(out[0], tone[33075] / 32768.0f);
    EXPECT_EQ(out[1], tone[33076] / 32768.0f);
}

TEST_F(GaplessTest, APartBeyondTheFileFailsToOpen) {
    const std::string name = file("short.wav", Wav(Sine(44100, 441, 0, 4410), 44100, 2));
    PlayRequest part;
    part.rangeStart = 5;
    engine->Play(name, part);
    ASSERT_TRUE(loop.pumpUntil([&] { return engine->State() == E::kOpenFailed; }));
    EXPECT_EQ(reports, (std::vector<std::string>{"error 1006 " +
                                                 std::to_string(int(AudioError::Position))}));
}

TEST_F(GaplessTest, TracksOfACompressedFileStartWhereTheyShould) {
    // A FLAC album: the second track is sought to, the third goes on from it.
    const int rate = ManualAudio::kRate;
    const std::vector<std::int16_t> tone = Sine(rate, 330, 0, rate * 3);
    const std::string wav = file("album.wav", Wav(tone, rate, 2));
    if (!EncodeWithFfmpeg(wav, dir.file("album.flac"), "-c:a flac"))
        GTEST_SKIP() << "no ffmpeg";
    PlayRequest two, three;
    two.rangeStart = 1;
    two.rangeEnd = 2;
    three.rangeStart = 2;
    play({dir.file("album.flac"), two}, {{dir.file("album.flac"), three}});
    run(2600);
    EXPECT_EQ(reports, kTwoTracksReports);
    ExpectExactly(left(), std::vector<std::int16_t>(tone.begin() + rate, tone.end()));
    EXPECT_EQ(audio.layer().DecodersOpened(), 1u);
}
