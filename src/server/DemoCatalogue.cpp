/*
 * Builds the demo catalogue's audio and lyrics from the piece table in this file. SynthesisePiece
 * mixes a repeated melody phrase over a two-note bass into 16-bit samples. WriteDemoCatalogue
 * writes each piece's samples to a temporary WAV file, has ffmpeg encode it into the MP3 or FLAC
 * target with title, artist and album tags, and writes the piece's LRC file next to it. Each piece
 * gets its own fixed seed, so rerunning the writer rebuilds the same audio for any file that is
 * missing.
 */
#include "server/DemoCatalogue.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

// posix_spawnp needs the environment block to pass to ffmpeg, so the child sees the same PATH and
// locale as this process.
extern char** environ;

namespace velmo::server {

namespace fs = std::filesystem;

namespace {

// Frames per second of the synthesised audio; the WAV header's sample rate and byte rate are both
// derived from it.
constexpr int kRate = 44100;

// Fields in DemoPiece order: file stem, title, singer, album, extension, seconds, tempo, root MIDI
// note, pentatonic, lyric lines.
const std::vector<DemoPiece> kPieces = {
    {"01-月光河",
     "月光河",
     "林小雨",
     "夜曲集",
     ".mp3",
     48,
     84,
     62,
     true,
     {"月光落进河里 慢慢地走", "桥下的灯 一盏一盏亮起", "我数着水声 等你回头", "风把旧信吹过了岸",
      "河还在唱 那年的歌", "月光河 带我回家"}},
    {"02-paper-lanterns",
     "Paper Lanterns",
     "Mira Holt",
     "Harbour Lights",
     ".flac",
     36,
     100,
     65,
     false,
     {"We folded every wish in paper", "and let the evening carry them",
      "one by one across the water", "lanterns drifting, small and warm"}},
    {"03-山间小路",
     "山间小路",
     "陈远",
     "行走",
     ".mp3",
     62,
     92,
     60,
     true,
     {"清晨的雾 挂在松枝上", "脚下的石头 记得每个人", "走一步 山就高一点", "回头看 云在身后",
      "小路弯弯 通向远方", "背包里装着 一整个春天", "山间小路 我慢慢走"}},
    {"04-copper-rain",
     "Copper Rain",
     "The Tin Orchard",
     "Small Weather",
     ".mp3",
     40,
     118,
     57,
     false,
     {"Copper rain on the station roof", "a thousand pennies, none of them mine",
      "hold the umbrella a little lower", "the last train hums a tune"}},
    {"05-春风十里",
     "春风十里",
     "林小雨",
     "夜曲集",
     ".flac",
     55,
     96,
     64,
     true,
     {"春风吹过 十里长街", "柳条轻轻 碰了碰肩", "你笑着说 花开得早", "我把这天 写进日记",
      "春风十里 不如此刻"}},
    {"06-northbound",
     "Northbound",
     "Mira Holt",
     "Harbour Lights",
     ".mp3",
     70,
     76,
     55,
     false,
     {"Northbound on a quiet highway", "the radio loses every station",
      "snow begins where the map runs out", "I keep your postcard on the dashboard",
      "every mile a little colder", "every mile a little closer", "northbound, northbound home"}},
    {"07-茶馆午后",
     "茶馆午后",
     "周晓岚",
     "旧城故事",
     ".mp3",
     45,
     88,
     67,
     true,
     {"老茶馆的午后 阳光斜斜", "一壶茶 泡开半个下午", "隔壁桌 在讲旧城的事", "门口的猫 睡得正香",
      "茶凉了 故事还长"}},
    {"08-glass-garden",
     "Glass Garden",
     "Ada Vance",
     "Quiet Machines",
     ".flac",
     33,
     108,
     69,
     false,
     {"In the glass garden nothing grows", "but the light learns every colour",
      "we walk in circles, counting panes", "and call the echo spring"}},
    {"09-星河入梦",
     "星河入梦",
     "陈远",
     "行走",
     ".mp3",
     85,
     72,
     59,
     true,
     {"夜深了 星星一颗颗醒来", "银河从窗边 流进梦里", "我坐在船头 数着光年", "远方有人 也在抬头",
      "梦里的河 没有尽头", "把心事 说给星星听", "天亮以前 再看一眼", "星河入梦 晚安"}},
    {"10-灯火阑珊",
     "灯火阑珊",
     "周晓岚",
     "旧城故事",
     ".mp3",
     58,
     80,
     62,
     true,
     {"街角的灯 还亮着", "人群散去 留下脚印", "我在找 一个熟悉的背影", "回头时 灯火阑珊",
      "原来你 一直在这里"}},
    {"11-little-comet",
     "Little Comet",
     "The Tin Orchard",
     "Small Weather",
     ".flac",
     31,
     126,
     72,
     false,
     {"Little comet, where you going", "with your tail of borrowed fire",
      "round the sun and back again", "wave to us on your way home"}},
    {"12-晚安城市",
     "晚安，城市",
     "Ada Vance & 林小雨",
     "Quiet Machines",
     ".mp3",
     66,
     70,
     60,
     true,
     {"晚安 城市的霓虹", "Good night to the sleeping towers", "最后一班地铁 开走了",
      "the river carries home the lights", "窗口一个个 暗下来", "we will meet again tomorrow",
      "晚安 城市"}},
};

// Equal temperament from MIDI note 69 at 440 Hz; each semitone multiplies by 2^(1/12), so note 57
// gives 220 Hz and note 60 about 261.6 Hz.
double NoteFrequency(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// A soft plucked tone: a few harmonics under a quick attack and a long fall.
double Voice(double frequency, double t, double length) {
    // Silent outside [0, length), so callers can sum voices over any range without clipping the
    // window themselves.
    if (t < 0 || t >= length)
        return 0;
    // Linear rise over the first 15 ms avoids a click at the note's start.
    const double attack = std::min(1.0, t / 0.015);
    // Exponential fall reaching e^-3, about 5 %, at the end of the note.
    const double fall = std::exp(-3.0 * t / length);
    const double phase = 2 * M_PI * frequency * t;
    return attack * fall *
           (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase));
}

// Semitone offsets from the root, spanning more than an octave; the melody picks entries by index,
// so the two lists differ in length (8 and 9).
std::vector<int> ScaleSteps(bool pentatonic) {
    if (pentatonic)
        return {0, 2, 4, 7, 9, 12, 14, 16};
    return {0, 2, 4, 5, 7, 9, 11, 12, 14};
}

// Minutes, seconds and hundredths from a count of hundredths: 6150 gives "[01:01.50]".
std::string TimeTag(int centiseconds) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", centiseconds / 6000, centiseconds / 100 % 60,
                  centiseconds % 100);
    return tag;
}

// A 44-byte PCM WAV header for mono 16-bit audio: the RIFF size is the 36 header bytes after it
// plus the data, the byte rate is two bytes per frame, and the block alignment is 2.
bool WriteWav(const fs::path& file, const std::vector<std::int16_t>& samples) {
    std::ofstream out(file, std::ios::binary);
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put(36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out.write("data", 4);
    put(dataBytes, 4);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return static_cast<bool>(out);
}

// Runs the ffmpeg tool with these arguments (no shell); true when it succeeded.
bool RunFfmpeg(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // posix_spawnp takes non-const char pointers, so the arguments are copied and the copies kept
    // alive until the spawn call returns.
    std::vector<std::string> owned = arguments;
    for (std::string& a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other failure counts as an unsuccessful
    // run. A child killed by a signal or exiting non-zero also gives false.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool EncodePiece(const DemoPiece& piece, const fs::path& wav, const fs::path& target) {
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error",
                                     "-y",     "-i",       wav.string()};
    // Any extension other than ".mp3" is encoded as FLAC.
    if (std::string(piece.extension) == ".mp3")
        args.insert(args.end(), {"-codec:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "3"});
    else
        args.insert(args.end(), {"-codec:a", "flac"});
    args.insert(args.end(), {"-metadata", std::string("title=") + piece.title, "-metadata",
                             std::string("artist=") + piece.singer, "-metadata",
                             std::string("album=") + piece.album, target.string()});
    return RunFfmpeg(args);
}

}  // namespace

const std::vector<DemoPiece>& DemoPieces() {
    return kPieces;
}

// frames = seconds × rate: 48 s at 44100 gives 2,116,800 frames. With tempo 84 a beat lasts about
// 0.714 s, four beats 2.857 s, so 48 s gives 16 whole bars plus one, 17, so the last partial bar
// is covered; writes past the end are cut off by the frame limit.
std::vector<std::int16_t> SynthesisePiece(const DemoPiece& piece, int rate, std::uint32_t seed) {
    const std::size_t frames = static_cast<std::size_t>(piece.seconds) * rate;
    std::vector<double> mix(frames, 0.0);
    std::mt19937 random(seed);
    const std::vector<int> steps = ScaleSteps(piece.pentatonic);
    const double beat = 60.0 / piece.tempo;
    const int bars = static_cast<int>(piece.seconds / (beat * 4)) + 1;
    // The melody wanders a step or two at a time and repeats its first four bars, so it
    // sounds like a tune rather than noise; the bass keeps the root and the fifth.
    std::vector<std::pair<int, double>> phrase;  // scale index, length in beats
    // The walk starts in the middle of the scale and moves −2 to +2 entries per note, clamped to
    // the scale's ends; a third of notes last a beat, the rest half a beat, until the phrase fills
    // 16 beats.
    int index = static_cast<int>(steps.size()) / 2;
    double filled = 0;
    while (filled < 16) {
        index = std::clamp(index + static_cast<int>(random() % 5) - 2, 0,
                           static_cast<int>(steps.size()) - 1);
        const double length = (random() % 3 == 0) ? 1.0 : 0.5;
        phrase.emplace_back(index, length);
        filled += length;
    }
    // One pass per four bars, replaying the same phrase; the phrase counter (bar / 4) picks the
    // third of every four phrases for the lift.
    for (int bar = 0; bar < bars; bar += 4) {
        double at = bar * 4 * beat;
        const int lift = (bar / 4) % 4 == 2 ? 5 : 0;  // the third phrase moves up a fourth
        for (const auto& [step, length] : phrase) {
            // Melody sits an octave above the root; each note rings 1.6 times its written length,
            // so consecutive notes overlap.
            const double frequency = NoteFrequency(piece.rootNote + 12 + steps[step] + lift);
            const double seconds = length * beat * 1.6;
            const auto start = static_cast<std::size_t>(at * rate);
            for (std::size_t i = start;
                 i < std::min(frames, start + static_cast<std::size_t>(seconds * rate)); ++i)
                mix[i] += 0.28 * Voice(frequency, static_cast<double>(i - start) / rate, seconds);
            at += length * beat;
        }
        // Bass plays two notes per bar, root an octave below then the fifth (+7) two beats later,
        // each two beats long, and follows the same lift as the melody.
        for (int b = bar; b < bar + 4 && b < bars; ++b) {
            for (int half = 0; half < 2; ++half) {
                const double frequency = NoteFrequency(piece.rootNote - 12 + (half ? 7 : 0) + lift);
                const auto start = static_cast<std::size_t>((b * 4 + half * 2) * beat * rate);
                const double seconds = beat * 2;
                for (std::size_t i = start;
                     i < std::min(frames, start + static_cast<std::size_t>(seconds * rate)); ++i)
                    mix[i] +=
                        0.22 * Voice(frequency, static_cast<double>(i - start) / rate, seconds);
            }
        }
    }
    std::vector<std::int16_t> samples(frames);
    // 1.5-second fade in and out; the smaller of the two ramps and 1.0 applies to each frame.
    const double fadeFrames = 1.5 * rate;
    for (std::size_t i = 0; i < frames; ++i) {
        const double fade = std::min({1.0, i / fadeFrames, (frames - i) / fadeFrames});
        // Clamped to [−1, 1] and scaled to 20000 rather than the full 16-bit range, leaving
        // headroom for the summed voices.
        samples[i] = static_cast<std::int16_t>(std::clamp(mix[i] * fade, -1.0, 1.0) * 20000);
    }
    return samples;
}

std::string DemoLyric(const DemoPiece& piece) {
    std::string text = std::string("[ti:") + piece.title + "]\r\n[ar:" + piece.singer +
                       "]\r\n[al:" + piece.album + "]\r\n[by:Velmo]\r\n";
    // The lines share the piece between its first and last few seconds.
    const int first = 300;
    // Line i sits at 300 + span × i / count hundredths. For 48 s and six lines, span is 4200 and
    // the lines fall at 3, 10, 17, 24, 31 and 38 s.
    const int span = (piece.seconds - 6) * 100;
    const int count = static_cast<int>(piece.lines.size());
    // The first timed line, at zero, shows title and singer before the first lyric line.
    text += TimeTag(0) + piece.title + " - " + piece.singer + "\r\n";
    for (int i = 0; i < count; ++i)
        text +=
            TimeTag(first + span * i / count) + piece.lines[static_cast<std::size_t>(i)] + "\r\n";
    return text;
}

std::vector<std::string> WriteDemoCatalogue(const std::string& folder) {
    std::vector<std::string> failures;
    std::error_code error;
    // On failure the result is a single entry naming the folder, and no piece is attempted.
    fs::create_directories(folder, error);
    if (error)
        return {folder + ": " + error.message()};
    std::uint32_t seed = 2026;
    for (const DemoPiece& piece : kPieces) {
        ++seed;
        const fs::path stem = fs::path(folder) / piece.fileStem;
        const fs::path target = fs::path(stem).concat(piece.extension);
        const fs::path lyric = fs::path(stem).concat(".lrc");
        // The lyric is written whenever it is missing, even if the audio file already exists or
        // later fails to encode.
        if (!fs::exists(lyric, error)) {
            std::ofstream(lyric, std::ios::binary) << DemoLyric(piece);
        }
        // An existing audio file is kept as it is and never re-encoded.
        if (fs::exists(target, error))
            continue;
        const fs::path wav = fs::path(stem).concat(".tmp.wav");
        // Encoding runs only when the WAV was written completely; the temporary file is removed
        // either way, and a target left by a failed encode is removed so the next run tries again.
        const bool written =
            WriteWav(wav, SynthesisePiece(piece, kRate, seed)) && EncodePiece(piece, wav, target);
        fs::remove(wav, error);
        if (!written) {
            fs::remove(target, error);
            failures.push_back(target.string() + ": 无法生成（需要 ffmpeg 程序）");
        }
    }
    return failures;
}

}  // namespace velmo::server
