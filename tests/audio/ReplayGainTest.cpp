// Loudness corrections and cue sheets a file's tags carry: the texts taggers write, the
// factor each mode gives (pre-amp, clipping prevention, album or track), every tag kind
// read from real files, the engine playing at the corrected level, and cue sheets kept
// inside FLAC and WavPack files.

#include <gtest/gtest.h>
#include <taglib/apetag.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <cmath>
#include <functional>

#include "audio/AudioTestSupport.h"
#include "core/audio/AudioTagReader.h"
#include "core/audio/ReplayGain.h"
#include "core/audio/TAudioEngine.h"
#include "core/base/Files.h"
#include "core/base/MainThread.h"
#include "core/base/Timer.h"
#include "core/base/Workers.h"
#include "core/player/AddedFile.h"
#include "support/TempDir.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// Turns an amplitude factor into decibels, so that 2.0 gives about 6.02 dB and 0.5 about -6.02 dB;
// the expected values below are written in these terms.
double Db(double factor) {
    return 20 * std::log10(factor);
}

}  // namespace

// Each case pairs a tag text with the gain it should give, or with no value where the text must be
// rejected. Signs, spaces around the number, a missing or upper-case unit and a bare number are
// all accepted. Empty text, words, exponent notation, "nan", a sign set apart from its digits and
// "-99 dB" all give nothing.
TEST(ReplayGain, TaggersTextsRead) {
    struct Case {
        const char* text;
        std::optional<double> gain;
    } gains[] = {
        {"-6.20 dB", -6.2}, {"+1.50 dB", 1.5}, {" -7.5dB ", -7.5}, {"3", 3.0},
        {"-6.20 DB", -6.2}, {"", {}},          {"abc", {}},        {"1e3", {}},
        {"-99 dB", {}},     {"nan", {}},       {"- 3 dB", {}},
    };
    for (const Case& c : gains)
        EXPECT_EQ(ParseGainText(c.text), c.gain) << c.text;
    // A zero peak counts as no peak at all, the same as text that is not a number.
    EXPECT_EQ(ParsePeakText("0.988525"), 0.988525);
    EXPECT_EQ(ParsePeakText("0"), std::nullopt);
    EXPECT_EQ(ParsePeakText("x"), std::nullopt);
    // Opus: 1/256 dB to -23 LUFS; the others' reference is 5 dB louder.
    EXPECT_EQ(ParseR128Gain("-512"), 3.0);
    EXPECT_EQ(ParseR128Gain("0"), 5.0);
    // Only whole numbers of a sensible size are taken; a fraction or 40000 gives no value.
    EXPECT_EQ(ParseR128Gain("-1.5"), std::nullopt);
    EXPECT_EQ(ParseR128Gain("40000"), std::nullopt);
    // REPLAYGAIN_* fields win over R128 ones.
    FileExtras extras;
    extras.r128TrackGain = "-512";
    extras.r128AlbumGain = "256";
    EXPECT_EQ(ReplayGainOf(extras).trackGain, 3.0);
    // 256 / 256 = 1 dB, plus 5, gives 6.0.
    EXPECT_EQ(ReplayGainOf(extras).albumGain, 6.0);
    // With a REPLAYGAIN track text present, the R128 track value of 3.0 is ignored.
    extras.trackGain = "-1 dB";
    EXPECT_EQ(ReplayGainOf(extras).trackGain, -1.0);
}

TEST(ReplayGain, ModesPreampAndClipping) {
    // The values read in the order track gain, track peak, album gain, album peak, as the cases
    // below use them.
    ReplayGainValues both{-6.0, 0.5, -9.0, 0.9};
    ReplayGainValues trackOnly{-6.0, std::nullopt, std::nullopt, std::nullopt};
    ReplayGainValues albumOnly{std::nullopt, std::nullopt, -9.0, 0.25};
    ReplayGainValues loudPeak{4.0, 0.9, std::nullopt, std::nullopt};
    struct Case {
        const char* name;
        ReplayGainValues values;
        ReplayGainMode mode;
        bool album;
        double preamp;
        double db;
    } cases[] = {
        {"off", both, ReplayGainMode::Off, true, 6, 0},
        {"no tags", {}, ReplayGainMode::Track, false, 6, 0},
        {"track", both, ReplayGainMode::Track, true, 0, -6},
        {"album among its album", both, ReplayGainMode::Album, true, 0, -9},
        {"album alone plays as a track", both, ReplayGainMode::Album, false, 0, -6},
        {"album mode, no album gain", trackOnly, ReplayGainMode::Album, true, 0, -6},
        {"track mode, no track gain", albumOnly, ReplayGainMode::Track, false, 0, -9},
        {"pre-amp", both, ReplayGainMode::Track, false, 3, -3},
        // +4 dB would take a peak of 0.9 to 1.42: held at 1 / 0.9.
        {"clipping prevented", loudPeak, ReplayGainMode::Track, false, 0, Db(1 / 0.9)},
        {"pre-amp held too", both, ReplayGainMode::Track, false, 15, Db(2.0)},
        // The album's peak guards the album's gain: 0.25 lets +12 dB through.
        {"album's own peak", albumOnly, ReplayGainMode::Album, true, 15, 6},
    };
    // A few expected results traced through. "Off" and "no tags" ignore the 6 dB pre-amp
    // altogether. "pre-amp held too" wants -6 + 15 = +9 dB, a factor of 2.82, but the track peak
    // of 0.5 caps the factor at 2.0. "album's own peak" wants -9 + 15 = +6 dB, a factor of about
    // 2, which stays under the cap of 1 / 0.25 = 4.
    for (const Case& c : cases)
        EXPECT_NEAR(Db(ReplayGainFactor(c.values, c.mode, c.album, c.preamp)), c.db, 1e-9)
            << c.name;
    // A setting outside the known ones falls back to Track, as 7 does here.
    EXPECT_EQ(ReplayGainModeFromSetting(0), ReplayGainMode::Off);
    EXPECT_EQ(ReplayGainModeFromSetting(2), ReplayGainMode::Album);
    EXPECT_EQ(ReplayGainModeFromSetting(7), ReplayGainMode::Track);
}

namespace {

// Each test gets a fresh temporary folder, layer and tag reader, and the reader is built on that
// layer.
class TaggedFiles : public ::testing::Test {
  protected:
    // A one-second tone encoded by ffmpeg, or "" when it cannot (the case is skipped).
    std::string encoded(const std::string& name, const std::string& args) {
        // The source tone is written again on every call, so earlier encodings never change what a
        // later one starts from.
        dir.write("tone.wav", MakeSineWav({.seconds = 1.0}));
        if (!EncodeWithFfmpeg(dir.file("tone.wav"), dir.file(name), args))
            return {};
        return dir.file(name);
    }

    TempDir dir;
    AudioLayer layer;
    AudioTagReader reader{layer};
};

// FLAC metadata blocks: "fLaC", then (flags|type, 24-bit length, body) each.
std::string WithFlacBlock(const std::string& flac, int type, const std::string& body) {
    // The first byte holds the block type, with the last-block flag 0x80 added further down where
    // needed. The next three bytes hold the body length, most significant byte first.
    std::string header(4, '\0');
    header[0] = static_cast<char>(type);
    header[1] = static_cast<char>(body.size() >> 16);
    header[2] = static_cast<char>(body.size() >> 8);
    header[3] = static_cast<char>(body.size());
    // After STREAMINFO (34 bytes), which then is no longer the last block if it was.
    std::string out = flac;
    // Byte 4 is STREAMINFO's own header byte. Its flag moves to the new block, so exactly one
    // block stays marked as last.
    const bool streamInfoLast = (static_cast<unsigned char>(out[4]) & 0x80) != 0;
    if (streamInfoLast) {
        out[4] = static_cast<char>(out[4] & 0x7F);
        header[0] = static_cast<char>(header[0] | 0x80);
    }
    // The insertion point is 4 + 4 + 34 = 42: the "fLaC" marker, then STREAMINFO's header, then
    // its body. This holds only while STREAMINFO is the first block.
    return out.insert(4 + 4 + 34, header + body);
}

// Writes the lowest `bytes` bytes of the value, most significant first; for example, 0x0102 over 4
// bytes gives 00 00 01 02.
std::string BigEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A CUESHEET block: tracks at the given sample offsets (the first with a pregap given
// as INDEX 00 at the track's offset and INDEX 01 after it), then the lead-out.
std::string CueSheetBlock(const std::vector<std::uint64_t>& starts, std::uint64_t total) {
    std::string body(128, '\0');                              // catalogue number
    body += BigEndian(0, 8);                                  // lead-in
    body += std::string(1, '\x80') + std::string(258, '\0');  // a CD, reserved
    // The track count includes the lead-out track, hence the +1.
    body += static_cast<char>(starts.size() + 1);
    for (std::size_t t = 0; t < starts.size(); ++t) {
        const bool pregap = t == 1;
        // Only the second track has a pregap. Its track offset starts 4410 samples early, and its
        // INDEX 01, at +4410, lands on the given start. For starts {0, 11025, 33075} that means an
        // offset of 6615 and an INDEX 01 at 11025, which is 0.25 s at 44100 Hz.
        const std::uint64_t offset = pregap ? starts[t] - 4410 : starts[t];
        body += BigEndian(offset, 8) + static_cast<char>(t + 1) + std::string(12, '\0') +
                std::string(14, '\0') + static_cast<char>(pregap ? 2 : 1);
        if (pregap)
            body += BigEndian(0, 8) + '\0' + std::string(3, '\0');
        body += BigEndian(pregap ? 4410 : 0, 8) + '\x01' + std::string(3, '\0');
    }
    // Track number 170 is the lead-out. It sits at the total sample count and has no index points.
    body += BigEndian(total, 8) + static_cast<char>(170) + std::string(12, '\0') +
            std::string(14, '\0') + '\0';
    return body;
}

}  // namespace

// A text is written with TagLib into a freshly encoded file and read back. Track and album values
// are checked for each kind of tag.
TEST_F(TaggedFiles, GainsAreReadFromEveryTagKind) {
    using Writer = std::function<void(const std::string& path)>;
    struct Case {
        const char* name;
        const char* file;
        const char* args;
        Writer write;
        double track, album;
    } cases[] = {
        {"ID3v2 TXXX", "a.mp3", "-c:a libmp3lame -b:a 64k",
         [](const std::string& p) {
             TagLib::MPEG::File f(p.c_str());
             // The album key is written in lower case here, and in other cases in mixed case, so
             // reading must not depend on how the key is cased.
             for (auto [key, value] : {std::pair{"REPLAYGAIN_TRACK_GAIN", "-3.10 dB"},
                                       std::pair{"replaygain_album_gain", "-4.20 dB"}}) {
                 auto frame = std::make_unique<TagLib::ID3v2::UserTextIdentificationFrame>(
                     TagLib::String::UTF8);
                 frame->setDescription(key);
                 frame->setText(value);
                 f.ID3v2Tag(true)->addFrame(frame.release());
             }
             f.save();
         },
         -3.1, -4.2},
        {"Vorbis comment (Ogg)", "a.ogg", "-c:a libvorbis",
         [](const std::string& p) {
             TagLib::Ogg::Vorbis::File f(p.c_str());
             f.tag()->addField("REPLAYGAIN_TRACK_GAIN", "-3.10 dB");
             f.tag()->addField("REPLAYGAIN_ALBUM_GAIN", "-4.20 dB");
             f.save();
         },
         -3.1, -4.2},
        {"Vorbis comment (FLAC)", "a.flac", "-c:a flac",
         [](const std::string& p) {
             TagLib::FLAC::File f(p.c_str());
             f.xiphComment(true)->addField("REPLAYGAIN_TRACK_GAIN", "+1.00 dB");
             f.xiphComment(true)->addField("REPLAYGAIN_ALBUM_GAIN", "-2.00 dB");
             f.save();
         },
         1.0, -2.0},
        {"APE (WavPack)", "a.wv", "-c:a wavpack",
         [](const std::string& p) {
             TagLib::WavPack::File f(p.c_str());
             f.APETag(true)->addValue("REPLAYGAIN_TRACK_GAIN", "-5.55 dB");
             f.APETag(true)->addValue("Replaygain_Album_Gain", "-6.66 dB");
             f.save();
         },
         -5.55, -6.66},
        {"Opus R128", "a.opus", "-c:a libopus",
         [](const std::string& p) {
             TagLib::Ogg::Opus::File f(p.c_str());
             f.tag()->addField("R128_TRACK_GAIN", "-512");
             // -1024 / 256 = -4 dB, plus 5, gives the album's 1.0.
             f.tag()->addField("R128_ALBUM_GAIN", "-1024");
             f.save();
         },
         3.0, 1.0},
        {"MP4 freeform", "a.m4a", "-c:a aac",
         [](const std::string& p) {
             TagLib::MP4::File f(p.c_str());
             f.tag()->setItem("----:com.apple.iTunes:replaygain_track_gain",
                              TagLib::MP4::Item(TagLib::StringList("-7.00 dB")));
             f.tag()->setItem("----:com.apple.iTunes:REPLAYGAIN_ALBUM_GAIN",
                              TagLib::MP4::Item(TagLib::StringList("-8.00 dB")));
             f.save();
         },
         -7.0, -8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = encoded(c.file, c.args);
        if (path.empty()) {
            // A format ffmpeg cannot produce counts as a failure, and the loop goes on to the next
            // case.
            ADD_FAILURE() << "ffmpeg could not make " << c.file;
            continue;
        }
        c.write(path);
        const ReplayGainValues values = reader.ReadReplayGain(path);
        // value_or(99) makes a missing gain fail the comparison instead of throwing.
        EXPECT_NEAR(values.trackGain.value_or(99), c.track, 1e-9);
        EXPECT_NEAR(values.albumGain.value_or(99), c.album, 1e-9);
    }
}

TEST_F(TaggedFiles, CueSheetsKeptInsideAFileGiveItsTracks) {
    const std::string flac = encoded("album.flac", "-c:a flac -metadata TITLE=专辑");
    const std::string wv = encoded("album.wv", "-c:a wavpack");
    ASSERT_FALSE(flac.empty());
    ASSERT_FALSE(wv.empty());
    // The sheet's times are minutes:seconds:frames at 75 frames a second, so 00:00:30 is 30 / 75 =
    // 0.4 s.
    const std::string sheet =
        "FILE \"CDImage.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"甲\"\n    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n    TITLE \"乙\"\n    INDEX 01 00:00:30\n";
    {
        TagLib::WavPack::File f(wv.c_str());
        f.APETag(true)->addValue("CUESHEET", TagLib::String(sheet, TagLib::String::UTF8));
        f.save();
    }
    // A FLAC file with a CUESHEET block (no names in it) after STREAMINFO.
    dir.write("block.flac",
              WithFlacBlock(*ReadFileBytes(flac), 5, CueSheetBlock({0, 11025, 33075}, 44100)));
    // ... and one whose Vorbis comment holds the sheet's text.
    {
        // The comment is added only after "block.flac" was built from the same bytes. That copy
        // therefore carries the binary block alone and no text sheet.
        TagLib::FLAC::File f(flac.c_str());
        f.xiphComment(true)->addField("CUESHEET", TagLib::String(sheet, TagLib::String::UTF8));
        f.save();
    }
    // This passes the extras through when the caller asks for them, and otherwise reads only the
    // plain tags.
    const AddedFileTagReader read = [&](const std::string& path, FileExtras* extras) {
        return extras ? reader.ReadTagsQuick(path, *extras) : reader.ReadTagsQuick(path);
    };
    struct Case {
        std::string path;
        std::vector<std::string> titles;
        std::vector<double> starts;
    } cases[] = {
        {flac, {"甲", "乙"}, {0, 0.4}},
        {wv, {"甲", "乙"}, {0, 0.4}},
        // The block's tracks are named after the file's title; the second's pregap
        // (INDEX 00) is passed over for its INDEX 01.
        {dir.file("block.flac"), {"专辑 (01)", "专辑 (02)", "专辑 (03)"}, {0, 0.25, 0.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const TAddedFile added = ReadAddedFile(c.path, read, "");
        ASSERT_TRUE(added.sheet);
        std::vector<std::string> titles;
        for (const TCueEntry& e : added.tracks) {
            titles.push_back(e.title);
            EXPECT_EQ(e.path, c.path);
        }
        EXPECT_EQ(titles, c.titles);
        for (std::size_t i = 0; i < c.starts.size() && i < added.tracks.size(); ++i)
            EXPECT_NEAR(added.tracks[i].start, c.starts[i], 1e-9);
        // The last track runs to the end of the one-second tone. For the block file that is 1.0 -
        // 0.75 = 0.25 s.
        EXPECT_NEAR(added.tracks.back().seconds, 1.0 - c.starts.back(), 0.01);
    }
}

namespace {

class GainedEngine : public TaggedFiles {
  protected:
    void SetUp() override {
        // The engine plays into ManualAudio, so output only moves forward when a test calls
        // advance.
        engine = std::make_unique<TAudioEngine>(audio.layer(), loop, workers, timers);
        engine->SetVolume(100);
        // Capture is set up for four seconds of frames at ManualAudio's rate, and playedLevel sets
        // it up again after each measurement.
        audio.device().startCapture(ManualAudio::kRate * 4);
    }
    void TearDown() override {
        // The engine is destroyed while the workers it was built with still exist, and only then
        // are the workers shut down.
        engine.reset();
        workers.shutdown();
    }
    // A WAV tone of amplitude 0.5 tagged with a track gain and an album (ID3v2 in RIFF).
    std::string tagged(const std::string& name, const char* gain, const char* album) {
        // Every file shares the album gain of -12.04 dB, a factor of about 0.25. Only the album
        // name decides which files count as neighbours.
        dir.write(name, MakeSineWav({.seconds = 1.0, .frequency = 1000, .amplitude = 0.5}));
        TagLib::RIFF::WAV::File f(dir.file(name).c_str());
        f.ID3v2Tag()->setAlbum(album);
        for (auto [key, value] : {std::pair{"REPLAYGAIN_TRACK_GAIN", gain},
                                  std::pair{"REPLAYGAIN_ALBUM_GAIN", "-12.04 dB"}}) {
            auto frame =
                std::make_unique<TagLib::ID3v2::UserTextIdentificationFrame>(TagLib::String::UTF8);
            frame->setDescription(key);
            frame->setText(value);
            f.ID3v2Tag()->addFrame(frame.release());
        }
        f.save();
        return dir.file(name);
    }
    // The level of what came out, as a factor of the file's 0.5.
    double playedLevel(const std::string& name, const PlayRequest& request) {
        engine->Play(name, request);
        // Waiting until no worker is running lets the tag reading finish before output is
        // measured, so the gain is already in force.
        EXPECT_TRUE(loop.pumpUntil(
            [&] { return engine->State() == TAudioEngine::kPlaying && workers.running() == 0; }));
        audio.advance(200);
        const std::vector<float> out = audio.device().captured();
        engine->Stop();
        audio.device().startCapture(ManualAudio::kRate * 4);
        // The count out.size() / 2 is the number of stereo frames. The first 2048 frames are left
        // out of the measurement, and dividing by 0.5 turns the result into a factor.
        return ToneAmplitude(out, 2048, out.size() / 2, 1000, ManualAudio::kRate) / 0.5;
    }

    ManualMainLoop loop;
    WorkerRegistry workers{loop};
    ManualTimers timers;
    ManualAudio audio;
    std::unique_ptr<TAudioEngine> engine;
};

}  // namespace

TEST_F(GainedEngine, TheTracksGainIsHeardAndAlbumsAreToldByTheirNeighbours) {
    const std::string one = tagged("one.wav", "-6.02 dB", "Album A");
    const std::string two = tagged("two.wav", "-3.00 dB", "Album A");
    const std::string other = tagged("other.wav", "0 dB", "Album B");
    PlayRequest request;
    struct Case {
        const char* name;
        ReplayGainMode mode;
        double preamp;
        std::vector<std::string> neighbours;
        double level;
    } cases[] = {
        {"off", ReplayGainMode::Off, 0, {}, 1.0},
        {"track", ReplayGainMode::Track, 0, {}, 0.5},
        {"pre-amp", ReplayGainMode::Track, 6.02, {}, 1.0},
        {"album beside its album", ReplayGainMode::Album, 0, {other, two}, 0.25},
        {"album beside another album", ReplayGainMode::Album, 0, {other}, 0.5},
    };
    // Worked through for "one": a track gain of -6.02 dB gives 0.5, and a pre-amp of 6.02 cancels
    // it back to 1.0. With "two" from Album A as a neighbour, the album gain gives 0.25. With only
    // Album B beside it, the file plays as a lone track at 0.5.
    for (const Case& c : cases) {
        request.gainMode = c.mode;
        request.preampDb = c.preamp;
        request.albumNeighbours = c.neighbours;
        EXPECT_NEAR(playedLevel(one, request), c.level, 0.01) << c.name;
    }
    // Changing the mode reaches the track that plays.
    request = {};
    engine->Play(one, request);
    ASSERT_TRUE(loop.pumpUntil([&] { return workers.running() == 0; }));
    engine->SetReplayGain(ReplayGainMode::Track, 0);
    audio.advance(200);
    const std::vector<float> out = audio.device().captured();
    const std::size_t frames = out.size() / 2;
    // This measures the last 2048 frames, after the change took effect. The value is the absolute
    // level: 0.5 × 0.5 = 0.25.
    EXPECT_NEAR(ToneAmplitude(out, frames - 2048, frames, 1000, ManualAudio::kRate), 0.25, 0.01)
        << "the file's 0.5 at -6 dB";
}
