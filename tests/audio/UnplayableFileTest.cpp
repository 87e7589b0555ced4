// Files the player cannot play: each is refused at once with its own reason, never
// opened in a way that could block (pipes, devices), and never believed when its header
// declares a format no audio has.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "audio/AudioTestSupport.h"
#include "core/audio/AudioLayer.h"
#include "core/audio/AudioTagReader.h"
#include "core/audio/Decoder.h"
#include "support/TempDir.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// A few frames of 16-bit PCM under a header that declares `rate` and `channels`.
std::string WavDeclaring(int rate, int channels) {
    return MakeSineWav({.rate = rate, .channels = channels, .seconds = 64.0 / rate});
}

// The peak resident memory of this process since the last ResetPeakMemory(), in MiB;
// -1 where the kernel does not offer it.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

long PeakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kib = -1;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kib;
            break;
        }
        status.ignore(1024, '\n');
    }
    return kib < 0 ? -1 : kib / 1024;
}

class UnplayableTest : public ::testing::Test {
  protected:
    void SetUp() override { audio.open(); }
    AudioLayer& layer() { return audio.layer(); }
    TempDir dir;
    ManualAudio audio;
};

}  // namespace

TEST_F(UnplayableTest, EachKindOfFileIsRefusedWithItsReason) {
    dir.write("empty.mp3", "");
    dir.write("noise.mp3", std::string(4000, '\x5a'));
    dir.write("520MHz.wav", WavDeclaring(520'000'000, 1));
    dir.write("40ch.wav", WavDeclaring(44100, 40));
    ASSERT_EQ(::mkfifo(dir.file("pipe.mp3").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.mp3").c_str(), 0700), 0);
    struct Case {
        std::string path;
        AudioError error;
    } cases[] = {
        {dir.file("missing.mp3"), AudioError::NoSuchFile},
        {dir.file("missing/inside.mp3"), AudioError::NoSuchFile},
        {"", AudioError::NoSuchFile},
        {dir.file("folder.mp3"), AudioError::NotAFile},
        // Opening a pipe for reading waits for a writer: it must not even be opened.
        {dir.file("pipe.mp3"), AudioError::NotAFile},
        {"/dev/zero", AudioError::NotAFile},
        {dir.file("empty.mp3"), AudioError::EmptyFile},
        {dir.file("noise.mp3"), AudioError::FileFormat},
        {dir.file("520MHz.wav"), AudioError::Implausible},
        {dir.file("40ch.wav"), AudioError::Implausible},
    };
    AudioTagReader reader(layer());
    for (const Case& c : cases) {
        EXPECT_EQ(layer().OpenFileStream(c.path), 0u) << c.path;
        EXPECT_EQ(AudioLayer::LastError(), static_cast<int>(c.error)) << c.path;
        // The tag readers give nothing for them, and return.
        for (const TTags& tags : {reader.ReadTags(c.path), reader.ReadTagsQuick(c.path)}) {
            EXPECT_EQ(tags.Length, 0) << c.path;
            EXPECT_EQ(tags.Title, "") << c.path;
        }
    }
}

TEST_F(UnplayableTest, FormatsAtTheEdgeOfWhatAudioDeclares) {
    struct Case {
        int rate, channels;
        bool plausible;
    } cases[] = {
        {8000, 1, true},    {768'000, 2, true},      {44100, 32, true}, {768'001, 2, false},
        {44100, 33, false}, {520'000'000, 1, false}, {0, 0, true},  // not known yet
        {-1, 2, false},     {44100, -2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decoder::PlausibleFormat(c.rate, c.channels), c.plausible)
            << c.rate << " Hz, " << c.channels << " channels";
    // The largest plausible file plays.
    dir.write("edge.wav", MakeSineWav({.rate = 768'000, .channels = 2, .seconds = 0.05}));
    const AudioHandle h = layer().OpenFileStream(dir.file("edge.wav"));
    EXPECT_NE(h, 0u) << AudioLayer::LastError();
    layer().FreeStream(h);
}

TEST_F(UnplayableTest, AnAbsurdRateIsRefusedBeforeAnythingLargeIsAllocated) {
    dir.write("520MHz.wav", WavDeclaring(520'000'000, 2));
    if (!ResetPeakMemory() || PeakMemoryMiB() < 0)
        GTEST_SKIP() << "the kernel does not reset the peak memory figure here";
    const long before = PeakMemoryMiB();
    EXPECT_EQ(layer().OpenFileStream(dir.file("520MHz.wav")), 0u);
    const long grown = PeakMemoryMiB() - before;
    // Believing the header costs the resampler more than a gigabyte.
    EXPECT_LT(grown, 64) << "MiB";
}
