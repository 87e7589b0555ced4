// The audio layer on the null device: handles and errors, the stream's byte terms, what
// the listener hears when, effects on the output, the decoder's formats and network
// streams from a local server.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "audio/AudioTestSupport.h"
#include "audio/TestServer.h"
#include "core/audio/AudioLayer.h"
#include "core/audio/Decoder.h"
#include "core/audio/FileSource.h"
#include "support/TempDir.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// The value LastError() gives in these tests for a zero or freed handle.
constexpr int kHandleError = 5;

// Opens the null device before each test. Because `dir` is declared first, the device and its
// streams go before the temporary files do.
class LayerTest : public ::testing::Test {
  protected:
    void SetUp() override { audio.open(); }

    // A failed open records the layer's error in the test's output and still returns the zero
    // handle.
    AudioHandle openWav(const WavTone& tone, const std::string& name = "tone.wav") {
        dir.write(name, MakeSineWav(tone));
        const AudioHandle h = layer().OpenFileStream(dir.file(name));
        EXPECT_NE(h, 0u) << "error " << AudioLayer::LastError();
        return h;
    }
    AudioLayer& layer() { return audio.layer(); }
    double positionSeconds(AudioHandle h) {
        return layer().BytesToSeconds(h, layer().StreamPositionBytes(h));
    }

    TempDir dir;
    ManualAudio audio;
};

}  // namespace

TEST_F(LayerTest, ZeroAndFreedHandlesFailWithTheHandleError) {
    const AudioHandle h = openWav({});
    ASSERT_TRUE(layer().FreeStream(h));
    // The slot is used again, but the old handle must not reach the new stream.
    const AudioHandle again = openWav({});
    // The same calls are checked with the zero handle and with the freed one, which is no longer
    // valid even though its slot was reused by `again`.
    for (AudioHandle dead : {AudioHandle{0}, h}) {
        EXPECT_EQ(layer().StreamPositionBytes(dead), -1);
        EXPECT_EQ(AudioLayer::LastError(), kHandleError);
        EXPECT_FALSE(layer().PlayStream(dead, false));
        EXPECT_EQ(AudioLayer::LastError(), kHandleError);
        EXPECT_LT(layer().BytesToSeconds(dead, 100), 0);
        EXPECT_EQ(AudioLayer::LastError(), kHandleError);
        EXPECT_FALSE(layer().FreeStream(dead));
        EXPECT_EQ(AudioLayer::LastError(), kHandleError);
        // Adding a band to a dead handle gives the zero handle.
        EXPECT_EQ(layer().AddEqualizerBand(dead, 1), 0u);
    }
    EXPECT_GE(layer().StreamPositionBytes(again), 0);
    // A successful call resets LastError() to 0 on its own thread.
    EXPECT_EQ(AudioLayer::LastError(), 0);
    // The last error belongs to the thread that made the call.
    int otherThread = -1;
    std::thread([&] {
        layer().FreeStream(0);
        otherThread = AudioLayer::LastError();
    }).join();
    EXPECT_EQ(otherThread, kHandleError);
    EXPECT_EQ(AudioLayer::LastError(), 0);
}

TEST_F(LayerTest, FilesThatAreNotAudioFailCleanly) {
    const std::string wav = MakeSineWav({.seconds = 0.5});
    struct Case {
        std::string name;
        std::string bytes;
        int error;
    };
    const Case cases[] = {
        {"garbage.mp3", std::string(5000, '\x5A'), static_cast<int>(AudioError::FileFormat)},
        {"empty.wav", "", static_cast<int>(AudioError::EmptyFile)},
        {"cut-header.wav", wav.substr(0, 30), static_cast<int>(AudioError::FileFormat)},
        {"text.ogg", "OggS but not really an ogg stream", static_cast<int>(AudioError::FileFormat)},
    };
    for (const Case& c : cases) {
        dir.write(c.name, c.bytes);
        EXPECT_EQ(layer().OpenFileStream(dir.file(c.name)), 0u) << c.name;
        EXPECT_EQ(AudioLayer::LastError(), c.error) << c.name;
    }
    EXPECT_EQ(layer().OpenFileStream(dir.file("missing.mp3")), 0u);
    EXPECT_EQ(AudioLayer::LastError(), static_cast<int>(AudioError::NoSuchFile));
    // A directory is refused as not a file, not as a missing one.
    EXPECT_EQ(layer().OpenFileStream(dir.path()), 0u);
    EXPECT_EQ(AudioLayer::LastError(), static_cast<int>(AudioError::NotAFile));
    // An address tried as a file is a missing file, never a network request.
    EXPECT_EQ(layer().OpenFileStream("http://127.0.0.1:1/song.mp3"), 0u);
    EXPECT_EQ(AudioLayer::LastError(), static_cast<int>(AudioError::NoSuchFile));
}

TEST_F(LayerTest, TruncatedDataPlaysWhatIsThereAndEnds) {
    const std::string wav = MakeSineWav({.seconds = 1.0});
    // Half the file's bytes keep the header and about half the data, so about 0.5 s can play.
    dir.write("cut.wav", wav.substr(0, wav.size() / 2));
    const AudioHandle h = layer().OpenFileStream(dir.file("cut.wav"));
    ASSERT_NE(h, 0u);
    std::atomic<bool> ended{false};
    layer().OnStreamEnd(h, [&] { ended = true; });
    layer().PlayStream(h, false);
    // 800 ms is well past the half second that remains, plus what the device holds.
    audio.advance(800);
    EXPECT_TRUE(ended);
    EXPECT_NEAR(positionSeconds(h), 0.5, 0.01);
}

TEST_F(LayerTest, BytesCountTheStreamIn16BitFramesOfItsOwnFormat) {
    // 62.5 s of 8 kHz mono 8-bit sound padded to a file of exactly 1 000 000 bytes.
    std::string fmt = std::string("\x01\x00\x01\x00", 4) + std::string("\x40\x1F\x00\x00", 4) +
                      std::string("\x40\x1F\x00\x00", 4) + std::string("\x01\x00\x08\x00", 4);
    const std::string data(500000, '\x80');
    const std::string junk(1000000 - 500052, '\0');
    const std::string file = MakeRiff({{"fmt ", fmt}, {"JUNK", junk}, {"data", data}});
    ASSERT_EQ(file.size(), 1000000u);
    dir.write("long.wav", file);
    const AudioHandle h = layer().OpenFileStream(dir.file("long.wav"));
    ASSERT_NE(h, 0u);
    EXPECT_EQ(layer().StreamFileSize(h), 1000000);
    // Bytes are counted as 16-bit frames of the stream's own rate and channels. 500 000 one-byte
    // samples become 1 000 000 bytes, equal to the file size here only by this choice of format.
    EXPECT_EQ(layer().StreamLengthBytes(h), 1000000);  // 62.5 s * 8000 * 1 channel * 2 bytes
    EXPECT_DOUBLE_EQ(layer().BytesToSeconds(h, 1000000), 62.5);
    // 1.5 s × 8000 × 2 bytes = 24000.
    EXPECT_EQ(layer().SecondsToBytes(h, 1.5), 24000);
    // 2 000 000 bytes lies past the stream's length of 1 000 000, so the seek fails with the
    // position error.
    EXPECT_FALSE(layer().SeekStreamBytes(h, 2000000));
    EXPECT_EQ(AudioLayer::LastError(), static_cast<int>(AudioError::Position));
}

TEST_F(LayerTest, PositionIsWhatTheListenerHasHeard) {
    const AudioHandle h = openWav({.seconds = 3.0});
    ASSERT_TRUE(layer().PlayStream(h, false));
    double heard = 0;
    // The steps add up to 10, 260, 760 and 1500 ms; after each one the position must match within
    // 20 ms.
    for (int step : {10, 250, 500, 740}) {
        audio.advance(step);
        heard += step / 1000.0;
        EXPECT_NEAR(positionSeconds(h), heard, 0.020) << "after " << heard << " s";
    }
    // After a seek, what is already queued plays out first; then the new place is heard.
    const double queued =
        static_cast<double>(audio.device().writtenFrames() - audio.device().playedFrames()) /
        ManualAudio::kRate;
    ASSERT_TRUE(layer().SeekStreamBytes(h, layer().SecondsToBytes(h, 0.5)));
    EXPECT_NEAR(positionSeconds(h), 0.5, 0.001);
    audio.advance(300);
    // After 300 ms, the queued old audio has played first, so the new place has only been heard
    // for 0.3 s minus `queued`.
    EXPECT_NEAR(positionSeconds(h), 0.5 + 0.3 - queued, 0.020);
}

TEST_F(LayerTest, EndIsReportedOnTheLayersThreadWhenHeard) {
    const AudioHandle h = openWav({.seconds = 0.2});
    std::atomic<int> ends{0};
    std::thread::id endThread;
    std::mutex m;
    layer().OnStreamEnd(h, [&] {
        std::lock_guard lock(m);
        endThread = std::this_thread::get_id();
        ++ends;
    });
    layer().PlayStream(h, false);
    // 150 ms is short of the 200 ms tone.
    audio.advance(150);
    EXPECT_EQ(ends, 0);
    audio.advance(300);
    EXPECT_EQ(ends, 1);
    std::lock_guard lock(m);
    // The end callback runs on the layer's own thread, never the caller's.
    EXPECT_NE(endThread, std::this_thread::get_id());
    // At the end, the position is the tone's length exactly.
    EXPECT_NEAR(positionSeconds(h), 0.2, 0.001);
}

TEST_F(LayerTest, EqualizerAndVolumeShapeTheOutput) {
    const AudioHandle h = openWav({.seconds = 2.0, .amplitude = 0.1});
    const int centres[] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
    AudioHandle fx[10];
    for (int i = 0; i < 10; ++i) {
        // Ten bands on the one stream, with the centres above; the fifth band, at 1000 Hz, matches
        // the tone.
        fx[i] = layer().AddEqualizerBand(h, 1);
        ASSERT_TRUE(layer().SetEqualizerBand(fx[i], {static_cast<float>(centres[i]), 5, 0}));
    }
    EqualizerBand band;
    // Reads the band back and changes only its gain, keeping the rest of its settings.
    ASSERT_TRUE(layer().GetEqualizerBand(fx[4], band));
    band.gainDb = 12;
    ASSERT_TRUE(layer().SetEqualizerBand(fx[4], band));
    audio.device().startCapture(ManualAudio::kRate * 2);
    layer().PlayStream(h, false);
    audio.advance(500);
    ASSERT_TRUE(layer().SetStreamVolume(h, 0.5f));
    audio.advance(500);
    const auto out = audio.device().captured();
    ASSERT_GE(out.size(), 2u * 44100);
    // The range 4410 to 22050 is 0.1 s to 0.5 s, before the volume change.
    const double boosted = ToneAmplitude(out, 4410, 22050, 1000, ManualAudio::kRate);
    EXPECT_NEAR(20 * std::log10(boosted / 0.1), 12.0, 0.5);
    // The range 26460 to 44100 is 0.6 s to 1.0 s, leaving 0.1 s after the change for queued
    // blocks.
    const double halved = ToneAmplitude(out, 26460, 44100, 1000, ManualAudio::kRate);
    EXPECT_NEAR(halved / boosted, 0.5, 0.02);
    // The bands go with their stream.
    layer().FreeStream(h);
    // Freeing the stream frees its bands too, so their handles fail like any dead handle.
    EXPECT_FALSE(layer().GetEqualizerBand(fx[4], band));
    EXPECT_EQ(AudioLayer::LastError(), kHandleError);
}

TEST_F(LayerTest, SpectrumAndSamplesFollowWhatIsHeard) {
    const AudioHandle h = openWav({.seconds = 2.0, .frequency = 1000, .amplitude = 1.0});
    layer().PlayStream(h, false);
    audio.advance(300);
    std::array<float, kSpectrumBins> bins{};
    ASSERT_TRUE(layer().ReadSpectrum(h, bins));
    const auto peak = std::max_element(bins.begin(), bins.end()) - bins.begin();
    EXPECT_EQ(peak, 23);  // 1000 Hz / (44100 Hz / 1024)
    EXPECT_GT(bins[23], 0.3f);
    std::array<std::int16_t, 1024> pcm{};
    // The length is in bytes: 2048 bytes fill the 1024 16-bit samples, and the call returns the
    // count it wrote.
    EXPECT_EQ(layer().ReadRecentSamples(h, pcm.data(), 2048), 2048);
    const auto loudest = *std::max_element(pcm.begin(), pcm.end());
    // A full-scale tone must reach near the 16-bit limit of 32767.
    EXPECT_GT(loudest, 30000);
}

TEST_F(LayerTest, StoppedAndPausedStreamsHoldTheirPlace) {
    const AudioHandle h = openWav({.seconds = 3.0});
    layer().PlayStream(h, false);
    audio.advance(500);
    layer().PauseStream(h);
    audio.advance(400);  // what was queued plays out, then nothing more
    const double paused = positionSeconds(h);
    // After the pause, the device's default buffer still plays out, so the position is 0.5 s plus
    // that buffer's duration at 44100 a second.
    EXPECT_NEAR(paused, 0.5 + NullOutput::kDefaultBufferFrames / 44100.0, 0.03);
    audio.advance(400);
    EXPECT_DOUBLE_EQ(positionSeconds(h), paused);
    layer().PlayStream(h, false);
    audio.advance(400);
    EXPECT_NEAR(positionSeconds(h), paused + 0.4, 0.020);
}

// A play undone before the output's thread gets to run (a double click on play, say)
// leaves that thread asleep, and it must be seen as asleep: the tests' clock, like anything
// that waits for the output to settle, would otherwise wait forever.
TEST_F(LayerTest, APlayPausedAtOnceLeavesTheOutputSettled) {
    const AudioHandle h = openWav({.seconds = 3.0});
    // Fifty quick play-and-pause pairs make it likely that at least one pause lands before the
    // output's thread first runs.
    for (int i = 0; i < 50; ++i) {
        layer().PlayStream(h, false);
        layer().PauseStream(h);
        ASSERT_NO_THROW(audio.settle()) << "round " << i;
    }
}

// Without a sound server the player's device holds over a second, so that the mixer wakes
// about once a second; what the user sees must not lag by that much.
TEST(SilentPlayerDevice, PositionFollowsPausesAndSeeksAtOnceAndTheEndComesWhenHeard) {
    // Uses the large silent-player buffer, with the position made to follow pauses and seeks
    // instead of lagging by that buffer.
    ManualAudio audio(NullOutput::kSilentPlayerBufferFrames, NullOutput::Controls::Followed);
    audio.open();
    AudioLayer& layer = audio.layer();
    TempDir dir;
    dir.write("tone.wav", MakeSineWav({.seconds = 3.0}));
    const AudioHandle h = layer.OpenFileStream(dir.file("tone.wav"));
    std::atomic<int> ends{0};
    layer.OnStreamEnd(h, [&] { ++ends; });
    const auto seconds = [&] { return layer.BytesToSeconds(h, layer.StreamPositionBytes(h)); };
    ASSERT_TRUE(layer.PlayStream(h, false));
    audio.advance(500);
    ASSERT_TRUE(layer.PauseStream(h));
    audio.advance(400);
    // The position stops where the pause was made, even though the buffer goes on playing.
    EXPECT_NEAR(seconds(), 0.5, 0.010) << "the buffer plays on after a pause";
    ASSERT_TRUE(layer.PlayStream(h, false));
    audio.advance(400);
    // 0.5 s before the pause plus 0.4 s after the resume gives 0.9 s, with nothing lost or played
    // twice.
    EXPECT_NEAR(seconds(), 0.9, 0.010) << "the resume lost or repeated sound";
    ASSERT_TRUE(layer.SeekStreamBytes(h, layer.SecondsToBytes(h, 2.0)));
    audio.advance(300);
    // A block rendered before the seek may still be on its way to the device.
    EXPECT_NEAR(seconds(), 2.3, 0.030) << "the old buffer plays before the seek's place";
    audio.advance(650);
    // 2.3 s + 0.65 s = 2.95 s, still short of the 3 s tone.
    EXPECT_EQ(ends, 0);
    audio.advance(100);
    // 0.1 s more reaches 3.05 s, so the end has been heard and reported.
    EXPECT_EQ(ends, 1) << "the end comes a buffer's length late";
}

namespace {

// A file extension and the ffmpeg encoder options used to make a file of that kind.
struct Format {
    const char* extension;
    const char* ffmpegArgs;
};

class DecoderFormatTest : public ::testing::TestWithParam<Format> {};

}  // namespace

TEST_P(DecoderFormatTest, DecodesToneOfTheRightLength) {
    TempDir dir;
    dir.write("tone.wav",
              MakeSineWav({.rate = 44100, .channels = 2, .seconds = 1.0, .amplitude = 0.5}));
    const std::string out = dir.file(std::string("tone.") + GetParam().extension);
    // Formats that the installed ffmpeg cannot encode are skipped instead of failed.
    if (!EncodeWithFfmpeg(dir.file("tone.wav"), out, GetParam().ffmpegArgs))
        GTEST_SKIP() << "ffmpeg cannot make " << GetParam().extension;
    AudioError error = AudioError::Ok;
    // On failure, `error` gives the reason, which the assertion prints by name.
    auto decoder = Decoder::open(FileSource::open(out), 44100, {}, error);
    ASSERT_TRUE(decoder) << AudioErrorName(error);
    EXPECT_NEAR(decoder->info().durationSeconds, 1.0, 0.1);
    // Room for two seconds of interleaved stereo floats; the read asks for two seconds from a
    // one-second file, so it stops at the end and ended() must be true.
    std::vector<float> pcm(2 * 44100 * 2);
    const auto frames = decoder->read(pcm.data(), 44100 * 2);
    EXPECT_TRUE(decoder->ended());
    // The frame count may miss 44100 by up to a tenth of a second, to allow for encoder padding.
    EXPECT_NEAR(static_cast<double>(frames), 44100, 4410);
    EXPECT_NEAR(ToneAmplitude(pcm, 4410, 30000, 1000, 44100), 0.5, 0.05);
}

// Each instance is named after its extension.
INSTANTIATE_TEST_SUITE_P(Formats, DecoderFormatTest,
                         ::testing::Values(Format{"mp3", "-c:a libmp3lame -b:a 128k"},
                                           Format{"mp2", "-c:a mp2"}, Format{"flac", "-c:a flac"},
                                           Format{"ogg", "-c:a libvorbis"},
                                           Format{"opus", "-c:a libopus"},
                                           Format{"m4a", "-c:a aac"}, Format{"wma", "-c:a wmav2"},
                                           Format{"wv", "-c:a wavpack"},
                                           Format{"aiff", "-c:a pcm_s16be"}),
                         [](const auto& info) { return std::string(info.param.extension); });

// --- network streams ----------------------------------------------------------------------

namespace {

// Collects what a download callback delivers: the bytes in order, how many null blocks came,
// whether the last one said the download was complete, and whether data followed a null block.
struct Blocks {
    std::mutex mutex;
    std::string bytes;
    int nulls = 0;
    bool complete = false;
    bool afterEnd = false;  // a block arrived after the null block

    AudioLayer::DownloadCallback callback() {
        // Runs on whatever thread delivers the blocks, hence the lock around every field.
        return [this](const std::uint8_t* block, std::size_t length, bool done) {
            std::lock_guard lock(mutex);
            if (!block) {
                ++nulls;
                // The done flag is kept only from the null block, which marks the end whether or
                // not the download completed.
                complete = done;
                return;
            }
            if (nulls)
                afterEnd = true;
            bytes.append(reinterpret_cast<const char*>(block), length);
        };
    }
    int nullCount() {
        std::lock_guard lock(mutex);
        return nulls;
    }
};

// Serves fixed, unsized, playlist and held responses from a local HTTP server, started after
// LayerTest has opened the device.
class NetTest : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        song = MakeSineWav({.seconds = 2.0});
        auto& r = server.routes();
        r.Get("/song.wav", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(song, "audio/wav");
        });
        r.Get("/unsized.wav", [this](const httplib::Request&, httplib::Response& res) {
            // Without a stated length, the response announces no size; it is sent in pieces of up
            // to 8192 bytes, and done() follows the piece that reaches the end.
            res.set_content_provider(
                "audio/wav", [this](std::size_t offset, httplib::DataSink& sink) {
                    const std::size_t n = std::min<std::size_t>(8192, song.size() - offset);
                    sink.write(song.data() + offset, n);
                    if (offset + n == song.size())
                        sink.done();
                    return true;
                });
        });
        r.Get("/radio.m3u", [this](const httplib::Request&, httplib::Response& res) {
            // A one-entry playlist whose entry is the sized song on the same server.
            res.set_content("#EXTM3U\n#EXTINF:-1,Test\n" + server.url("/song.wav") + "\n",
                            "audio/x-mpegurl");
        });
        r.Get("/held.mp3", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "audio/mpeg", [this](std::size_t offset, httplib::DataSink& sink) {
                    // Sends a ten-byte start only on the first call, then holds the connection
                    // until the server is released.
                    if (offset == 0)
                        sink.write("ID3\x03\x00\x00\x00\x00\x10\x00", 10);
                    while (!server.released())
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    sink.done();
                    return true;
                });
        });
        server.start();
    }
    TestServer server;
    std::string song;
};

}  // namespace

TEST_F(NetTest, DownloadBlocksArriveInOrderAndEndWithANullBlock) {
    Blocks blocks;
    const AudioHandle h = layer().OpenUrlStream(server.url("/song.wav"), blocks.callback());
    ASSERT_NE(h, 0u) << AudioLayer::LastError();
    // The size announced by the server.
    EXPECT_EQ(layer().StreamFileSize(h), static_cast<std::int64_t>(song.size()));
    // The stream's length converts back to the song's two seconds.
    EXPECT_NEAR(layer().BytesToSeconds(h, layer().StreamLengthBytes(h)), 2.0, 0.01);
    ASSERT_TRUE(WaitFor([&] { return blocks.nullCount() == 1; }));
    {
        std::lock_guard lock(blocks.mutex);
        EXPECT_EQ(blocks.bytes, song);
        EXPECT_TRUE(blocks.complete);
        EXPECT_FALSE(blocks.afterEnd);
    }
    layer().PlayStream(h, false);
    audio.advance(500);
    EXPECT_NEAR(positionSeconds(h), 0.5, 0.02);
}

TEST_F(NetTest, AStreamWithoutAnnouncedSizeReportsZero) {
    Blocks blocks;
    const AudioHandle h = layer().OpenUrlStream(server.url("/unsized.wav"), blocks.callback());
    ASSERT_NE(h, 0u) << AudioLayer::LastError();
    // With no announced size, the file size is reported as 0, yet the full song still arrives.
    EXPECT_EQ(layer().StreamFileSize(h), 0);
    ASSERT_TRUE(WaitFor([&] { return blocks.nullCount() == 1; }));
    std::lock_guard lock(blocks.mutex);
    EXPECT_EQ(blocks.bytes.size(), song.size());
    EXPECT_TRUE(blocks.complete);
}

TEST_F(NetTest, APlaylistIsFollowedToItsFirstEntry) {
    Blocks blocks;
    layer().SetFollowNetPlaylists(true);
    const AudioHandle h = layer().OpenUrlStream(server.url("/radio.m3u"), blocks.callback());
    ASSERT_NE(h, 0u) << AudioLayer::LastError();
    ASSERT_TRUE(WaitFor([&] { return blocks.nullCount() == 1; }));
    std::lock_guard lock(blocks.mutex);
    // Only the entry's bytes are delivered, never the playlist text.
    EXPECT_EQ(blocks.bytes, song);  // the playlist itself is not handed out
}

TEST_F(NetTest, FailedOpensSayWhy) {
    // A 2000 ms limit bounds how long the unreachable case can take.
    layer().SetNetTimeout(2000);
    struct Case {
        std::string url;
        AudioError error;
    };
    // A missing page, a closed port, a plain path and an unsupported scheme. Only the closed port
    // counts as a network failure; the rest fail to open.
    const Case cases[] = {
        {server.url("/missing.mp3"), AudioError::FileOpen},
        {"http://127.0.0.1:1/song.mp3", AudioError::NoNetwork},
        {"/music/song.mp3", AudioError::FileOpen},
        {"ftp://127.0.0.1/song.mp3", AudioError::FileOpen},
    };
    for (const Case& c : cases) {
        Blocks blocks;
        EXPECT_EQ(layer().OpenUrlStream(c.url, blocks.callback()), 0u) << c.url;
        EXPECT_EQ(AudioLayer::LastError(), static_cast<int>(c.error)) << c.url;
        EXPECT_EQ(blocks.nullCount(), 0) << "nothing was delivered, so nothing ends";
    }
}

TEST_F(NetTest, CancellingAnOpenStopsItsDownload) {
    Blocks blocks;
    std::stop_source cancel;
    // Waits until the first bytes of the held response have arrived, then asks the open to stop.
    std::thread canceller([&] {
        WaitFor([&] {
            std::lock_guard lock(blocks.mutex);
            return !blocks.bytes.empty();
        });
        cancel.request_stop();
    });
    // The open does not return until the cancel ends it.
    const AudioHandle h =
        layer().OpenUrlStream(server.url("/held.mp3"), blocks.callback(), cancel.get_token());
    canceller.join();
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(AudioLayer::LastError(), static_cast<int>(AudioError::Aborted));
    std::lock_guard lock(blocks.mutex);
    // A cancelled download still ends with one null block, marked as not complete.
    EXPECT_EQ(blocks.nulls, 1);
    EXPECT_FALSE(blocks.complete);
}

TEST_F(NetTest, SeekingWorksInWhatHasArrived) {
    Blocks blocks;
    const AudioHandle h = layer().OpenUrlStream(server.url("/song.wav"), blocks.callback());
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(WaitFor([&] { return blocks.nullCount() == 1; }));
    layer().PlayStream(h, false);
    audio.advance(100);
    // The download is complete, so 1.5 s lies within what has arrived.
    ASSERT_TRUE(layer().SeekStreamBytes(h, layer().SecondsToBytes(h, 1.5)));
    audio.advance(300);
    EXPECT_GT(positionSeconds(h), 1.5);
    // Seeking back to the start also succeeds.
    EXPECT_TRUE(layer().SeekStreamBytes(h, 0));
}

TEST(TrackerModule, PlaysThroughTheDecodersTrackerSupport) {
    AudioLayer layer;
    // Tracker files are only tried when the decoder's extra formats include them.
    if (layer.ExtraFormatPatterns().find("*.mptm") == std::string::npos)
        GTEST_SKIP() << "this FFmpeg has no tracker support";
    // A four-channel module: one looped square-wave sample, struck once on the first row
    // of a single 64-row pattern (6 ticks a row at 125 BPM: 7.68 s).
    std::string mod(20, '\0');
    // Thirty-one sample headers of 30 bytes each; only the first describes a sample.
    for (int s = 0; s < 31; ++s) {
        std::string header(30, '\0');
        if (s == 0) {
            header[23] = 32;  // length in words
            header[25] = 64;  // volume
            header[29] = 32;  // loop length in words
        }
        mod += header;
    }
    mod += std::string("\x01\x7F", 2) + std::string(128, '\0') + "M.K.";
    // 64 rows of four channels, four bytes a note.
    std::string pattern(64 * 4 * 4, '\0');
    pattern[0] = 0x01;  // sample 1 (high nibble 0), period 428 = 0x1AC
    pattern[1] = static_cast<char>(0xAC);
    pattern[2] = 0x10;
    mod += pattern;
    // 64 bytes are the 32 words given as the sample's length: half at +100 and half at -100, which
    // makes one cycle of a square wave.
    for (int i = 0; i < 64; ++i)
        mod += static_cast<char>(i < 32 ? 100 : -100);
    TempDir dir;
    dir.write("square.mod", mod);
    AudioError error = AudioError::Ok;
    auto decoder = Decoder::open(FileSource::open(dir.file("square.mod")), 44100, {}, error);
    ASSERT_TRUE(decoder) << AudioErrorName(error);
    // 64 rows × 6 ticks × 0.02 s a tick at 125 BPM = 7.68 s.
    EXPECT_NEAR(decoder->info().durationSeconds, 7.68, 0.1);
    std::vector<float> pcm(2 * 44100);
    ASSERT_EQ(decoder->read(pcm.data(), 44100), 44100);
    // A nonzero RMS shows the note was actually rendered, not only the file's header read.
    EXPECT_GT(Rms(pcm, 0, 44100), 0.01);
}
