// Tags for the playlist: Chinese text in old 8-bit tag fields, lengths from the decoder,
// files without tags or without sound, and many readers at once.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "core/audio/AudioLayer.h"
#include "core/audio/AudioTagReader.h"
#include "core/base/Files.h"
#include "core/base/Text.h"
#include "support/TempDir.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// Pads or cuts the text to exactly `size` bytes with NULs, the fixed-width ID3v1 field layout;
// field("AB", 4) gives "AB\0\0", and a 40-byte title keeps only its first 30.
std::string field(const std::string& text, std::size_t size) {
    std::string f = text.substr(0, size);
    f.resize(size, '\0');
    return f;
}

// Builds a 128-byte ID3v1 block: "TAG" (3), title, artist and album (3 × 30), year (4), an empty
// comment (30) and a genre byte (1). The tests append it after the audio.
std::string id3v1(const std::string& title, const std::string& artist, const std::string& album) {
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + "2003" +
           field("", 30) + std::string(1, '\xFF');
}

// Four bytes, most significant first: 0x00000102 gives 00 00 01 02.
std::string bigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// An ID3v2.3 text frame; `encoding` 0 is "Latin-1", 1 UTF-16 with a byte-order mark.
std::string textFrame(const std::string& id, char encoding, const std::string& bytes) {
    const std::string body = std::string(1, encoding) + bytes;
    // The frame header is the 4-byte id, the body size and two zero flag bytes. The size counts
    // the encoding byte too, so "AB" in encoding 0 gives size 3.
    return id + bigEndian(static_cast<std::uint32_t>(body.size())) + std::string(2, '\0') + body;
}

std::string id3v2(const std::string& frames) {
    // The tag size is syncsafe, seven bits per byte: 200 frame bytes become 00 00 01 48, since 200
    // >> 7 = 1 and 200 & 0x7F = 72.
    const auto n = static_cast<std::uint32_t>(frames.size());
    const std::string size = {static_cast<char>((n >> 21) & 0x7F),
                              static_cast<char>((n >> 14) & 0x7F),
                              static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
    // The explicit length 6 keeps the NUL version and flag bytes, where a plain C string would
    // stop: "ID3", major version 3, revision 0, no flags.
    return std::string("ID3\x03\x00\x00", 6) + size + frames;
}

class TagReaderTest : public ::testing::Test {
  protected:
    // A one-second MP3 without tags of its own; skips the test without ffmpeg.
    std::string plainMp3() {
        dir.write("tone.wav", MakeSineWav({.seconds = 1.0}));
        // Both tag writers are off, so any tag in the file comes from the test. An empty result
        // makes callers skip.
        if (!EncodeWithFfmpeg(dir.file("tone.wav"), dir.file("plain.mp3"),
                              "-c:a libmp3lame -b:a 64k -id3v2_version 0 -write_id3v1 0"))
            return {};
        return *ReadFileBytes(dir.file("plain.mp3"));
    }

    TempDir dir;
    AudioLayer layer;
    // Members are built in declaration order, so `layer` exists before `reader` is constructed
    // from it.
    AudioTagReader reader{layer};
};

}  // namespace

TEST_F(TagReaderTest, Gb18030Id3v1FieldsReadAsChinese) {
    const std::string mp3 = plainMp3();
    if (mp3.empty())
        GTEST_SKIP() << "no ffmpeg to make an MP3";
    // Title and artist are GB18030 bytes, while the album holds a real Latin-1 byte, so each field
    // is decided on its own.
    dir.write("old.mp3", mp3 + id3v1(Utf8ToGb18030("七里香"), Utf8ToGb18030("周杰伦"), "Bj\xF6rk"));
    const TTags tags = reader.ReadTags(dir.file("old.mp3"));
    EXPECT_EQ(tags.Title, "七里香");
    EXPECT_EQ(tags.Artist, "周杰伦");
    EXPECT_EQ(tags.Album, "Björk");  // real Latin-1 stays Latin-1
    // Length is in days; times 86400 it must be within 0.06 s of the one-second tone.
    EXPECT_NEAR(tags.Length * 86400, 1.0, 0.06);
}

TEST_F(TagReaderTest, Latin1Id3v2FramesInGbkReadAsChinese) {
    const std::string mp3 = plainMp3();
    if (mp3.empty())
        GTEST_SKIP() << "no ffmpeg to make an MP3";
    const std::string utf16Artist = std::string("\xFF\xFE\x68\x54\x70\x67\x26\x4F", 8);  // 周杰伦
    // The ID3v2 tag goes before the audio. Its frames mix encoding 0 holding GB18030, encoding 1
    // holding UTF-16 with a byte-order mark, and encoding 0 holding UTF-8.
    dir.write("v2.mp3",
              id3v2(textFrame("TIT2", 0, Utf8ToGb18030("晴天")) +
                    textFrame("TPE1", 1, utf16Artist) + textFrame("TALB", 0, "Motörhead")) +
                  mp3);
    const TTags tags = reader.ReadTags(dir.file("v2.mp3"));
    EXPECT_EQ(tags.Title, "晴天");
    EXPECT_EQ(tags.Artist, "周杰伦");
    EXPECT_EQ(tags.Album, "Motörhead");  // UTF-8 written into a Latin-1 frame
}

TEST_F(TagReaderTest, AFileWithoutTagsGivesEmptyTextsAndItsRealLength) {
    dir.write("plain.wav", MakeSineWav({.seconds = 1.5}));
    const TTags tags = reader.ReadTags(dir.file("plain.wav"));
    EXPECT_EQ(tags.Title, "");
    EXPECT_EQ(tags.Artist, "");
    EXPECT_EQ(tags.Album, "");
    // The expected value is 1.5 s in days rounded to float, so only float rounding may separate
    // the result from the WAV's real length.
    EXPECT_DOUBLE_EQ(tags.Length, static_cast<float>(1.5 / 86400));
}

TEST_F(TagReaderTest, FilesTheDecoderCannotOpenGiveNothing) {
    // Tags alone do not make a track: the decoder must be able to play it.
    dir.write("tags-only.mp3", id3v1("Title", "Artist", "Album"));
    dir.write("noise.mp3", std::string(4000, '\x42'));
    // The missing file is never written, and the tags-only file holds 128 bytes of ID3v1 and no
    // audio.
    for (const char* name : {"tags-only.mp3", "noise.mp3", "missing.mp3"}) {
        const TTags tags = reader.ReadTags(dir.file(name));
        EXPECT_EQ(tags.Title, "") << name;
        EXPECT_EQ(tags.Length, 0) << name;
    }
}

TEST_F(TagReaderTest, ManyThreadsReadAtOnce) {
    const std::string mp3 = plainMp3();
    if (mp3.empty())
        GTEST_SKIP() << "no ffmpeg to make an MP3";
    dir.write("a.mp3", mp3 + id3v1(Utf8ToGb18030("七里香"), "A", "B"));
    dir.write("b.wav", MakeSineWav({.seconds = 0.5}));
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    // Six threads each read both files ten times through the one shared reader. A wrong title, or
    // a length off by more than 1 ms, counts as a failure.
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                if (reader.ReadTags(dir.file("a.mp3")).Title != "七里香")
                    ++wrong;
                if (std::abs(reader.ReadTags(dir.file("b.wav")).Length * 86400 - 0.5) > 0.001)
                    ++wrong;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(TagReaderTest, QuickReadingAgreesWithTheDecoder) {
    const std::string mp3 = plainMp3();
    if (mp3.empty())
        GTEST_SKIP() << "no ffmpeg to make an MP3";
    dir.write("a.mp3", mp3 + id3v1(Utf8ToGb18030("七里香"), "A", "B"));
    dir.write("tags-only.mp3", id3v1("Title", "Artist", "Album"));
    dir.write("b.wav", MakeSineWav({.seconds = 0.5}));
    // The quick reader must match the full one on a tagged MP3, a WAV, a file the decoder refuses
    // and a missing file.
    for (const char* name : {"a.mp3", "b.wav", "tags-only.mp3", "missing.mp3"}) {
        const TTags exact = reader.ReadTags(dir.file(name));
        const TTags quick = reader.ReadTagsQuick(dir.file(name));
        EXPECT_EQ(quick.Title, exact.Title) << name;
        EXPECT_EQ(quick.Artist, exact.Artist) << name;
        EXPECT_NEAR(quick.Length * 86400, exact.Length * 86400, 0.06) << name;
    }
}
