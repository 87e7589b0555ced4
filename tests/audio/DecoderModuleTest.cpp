// Finding the decoder: the real module of the build decodes a track and reads its tags once
// loaded by its path, and nothing is loaded before a worker asks; a module that is missing, no
// library, no decoder module or of another build is refused with its reason, and every open
// through it then fails with the codec error (the player's "不支持这种音频格式") instead of
// crashing or hanging, while tag reading falls back to the decoder's length without texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "core/audio/AudioLayer.h"
#include "core/audio/AudioTagReader.h"
#include "core/audio/DecoderLoader.h"
#include "core/audio/FileSource.h"
#include "core/base/Text.h"
#include "support/TempDir.h"
#include "support/ToneWav.h"

using namespace velmo;
using namespace velmo::test;

namespace {

std::unique_ptr<ByteSource> ToneFile(const TempDir& dir) {
    dir.write("tone.wav", ToneWav(0.5));
    return FileSource::open(dir.file("tone.wav"));
}

std::string be32(std::size_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string le32(std::size_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// Half a second of tone with an ID3v2 chunk whose title frame, marked Latin-1, holds
// GB18030 as old Chinese taggers wrote it: the module must hand such 8-bit fields back to
// the player's rules.
std::string TaggedTone() {
    // No flags, then the text encoding byte: 0, Latin-1.
    const std::string frame = "TIT2" + be32(7) + std::string(3, '\0') + Utf8ToGb18030("七里香");
    // The header's size (under 128, so one byte of the four); a pad byte keeps the chunk even.
    const std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x00", 9) +
                            static_cast<char>(frame.size()) + frame + std::string(1, '\0');
    const std::string chunks =
        MakeSineWav({.seconds = 0.5}).substr(12) + "id3 " + le32(id3.size()) + id3;
    return "RIFF" + le32(4 + chunks.size()) + "WAVE" + chunks;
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

    dir.write("tagged.wav", TaggedTone());
    FileTags tags;
    ASSERT_TRUE(loader.readTags(dir.file("tagged.wav"), true, tags));
    EXPECT_EQ(tags.title, "七里香");
    EXPECT_TRUE(tags.hasProperties);
    EXPECT_EQ(tags.sampleRate, 44100);
    EXPECT_NEAR(tags.lengthMs, 500, 1);
    EXPECT_FALSE(loader.readTags(dir.file("missing.wav"), true, tags));
    EXPECT_EQ(tags.title, "");
}

TEST(DecoderModule, AnUnusableModuleFailsEveryOpenWithTheCodecErrorAndReadsNoTags) {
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
        {"the first interface, without tags", fixtures + "/stale_decoder.so", "another build"},
        {"no tag reader", fixtures + "/tagless_decoder.so", "another build"},
    };
    TempDir dir;
    dir.write("tagged.wav", TaggedTone());
    AudioLayer layer;  // decodes with the decoder linked into this program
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

        AudioError error = AudioError::Ok;
        EXPECT_EQ(loader.open(ToneFile(dir), 44100, {}, error), nullptr);
        EXPECT_EQ(error, AudioError::Codec);

        FileTags tags;
        EXPECT_FALSE(loader.readTags(dir.file("tagged.wav"), true, tags));
        // Tag reading through it reads the file as one whose tags cannot be read: the
        // decoder's length and no texts.
        AudioTagReader reader(layer, loader);
        for (const TTags& read : {reader.ReadTags(dir.file("tagged.wav")),
                                  reader.ReadTagsQuick(dir.file("tagged.wav"))}) {
            EXPECT_EQ(read.Title, "");
            EXPECT_NEAR(read.Length * 86400, 0.5, 0.001);
        }
    }
}
