// Finding the decoder: the real module of the build decodes a track once loaded by its
// path, and nothing is loaded before a worker asks; a module that is missing, no library, no
// decoder module or of another build is refused with its reason, and every open through it then
// fails with the codec error (the player's "不支持这种音频格式") instead of crashing or hanging.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/audio/DecoderLoader.h"
#include "core/audio/FileSource.h"
#include "support/TempDir.h"
#include "support/ToneWav.h"

using namespace velmo;
using namespace velmo::test;

namespace {

std::unique_ptr<ByteSource> ToneFile(const TempDir& dir) {
    dir.write("tone.wav", ToneWav(0.5));
    return FileSource::open(dir.file("tone.wav"));
}

}  // namespace

TEST(DecoderModule, TheBuildsModuleDecodesWhenLoadedByItsPath) {
    DecoderLoader loader(std::string(VELMO_DECODER_MODULE_DIR));
    // The main thread asks for the patterns: that neither loads nor waits, and lists every
    // container the decoder may accept until the module has loaded.
    EXPECT_NE(loader.extraFormatPatterns().find(";*.mptm"), std::string::npos);
    EXPECT_FALSE(loader.settled());

    ASSERT_NE(loader.backend(), nullptr) << loader.error();
    EXPECT_TRUE(loader.settled());
    EXPECT_NE(loader.extraFormatPatterns().find(";*.flac"), std::string::npos);

    TempDir dir;
    AudioError error = AudioError::Unknown;
    auto decoder = loader.open(ToneFile(dir), 48000, {}, error);
    ASSERT_NE(decoder, nullptr) << static_cast<int>(error);
    EXPECT_EQ(decoder->info().sourceRate, 44100);
    EXPECT_EQ(decoder->info().sourceChannels, 2);
    std::vector<float> frames(2 * 48000);
    EXPECT_NEAR(static_cast<double>(decoder->read(frames.data(), 48000)), 24000, 100);
    EXPECT_TRUE(decoder->ended());
}

TEST(DecoderModule, AnUnusableModuleFailsEveryOpenWithTheCodecError) {
    struct Case {
        const char* name;
        std::string copyFrom;  // "" leaves no module; otherwise what stands in its place
        std::string reasonHas;
    };
    const std::string fixtures = VELMO_DECODER_FIXTURE_DIR;
    const std::vector<Case> cases = {
        {"missing", "", kDecoderModuleFile},
        {"not a library", VELMO_SOURCE_DIR "/tests/audio/DecoderModuleTest.cpp", "velmo-decoder"},
        {"no entry point", fixtures + "/no_decoder_entry.so", "not the player's decoder module"},
        {"another build", fixtures + "/stale_decoder.so", "another build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        if (!c.copyFrom.empty())
            std::filesystem::copy_file(c.copyFrom, folder.file(kDecoderModuleFile));
        DecoderLoader loader(folder.path());
        EXPECT_EQ(loader.backend(), nullptr);
        EXPECT_TRUE(loader.settled());
        EXPECT_NE(loader.error().find(c.reasonHas), std::string::npos) << loader.error();
        EXPECT_EQ(loader.extraFormatPatterns(), "");

        TempDir dir;
        AudioError error = AudioError::Ok;
        EXPECT_EQ(loader.open(ToneFile(dir), 44100, {}, error), nullptr);
        EXPECT_EQ(error, AudioError::Codec);
    }
}
