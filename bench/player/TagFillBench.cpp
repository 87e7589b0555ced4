// Dropping a folder of 1000 tagged MP3 files: how long until every entry shows its title
// and length. The files are made once per run: one short MP3 encoded by the ffmpeg tool,
// copied with a different ID3v2 tag in front of each copy.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/audio/AudioLayer.h"
#include "core/audio/AudioTagReader.h"
#include "core/base/Files.h"
#include "core/base/MainThread.h"
#include "core/base/Workers.h"
#include "core/player/TagFiller.h"

using namespace velmo;

namespace {

constexpr int kFiles = 1000;

// Writes the low byte first: 0x12345678 with two bytes gives 0x78 then 0x56.
std::string LittleEndian(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// Three seconds of a 440 Hz tone, 44.1 kHz stereo 16-bit.
std::string SineWav() {
    // 132 300 frames of four bytes each, with the same sample for both channels, give 529 200 data
    // bytes.
    const int frames = 3 * 44100;
    std::string data;
    for (int i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 44100.0));
        data += LittleEndian(static_cast<std::uint16_t>(s), 2) +
                LittleEndian(static_cast<std::uint16_t>(s), 2);
    }
    // A 44-byte PCM header: format 1, two channels, byte rate 44100 * 4 = 176 400, block align 4,
    // 16 bits. The RIFF size counts everything after its own field, which is 36 + data.
    return "RIFF" + LittleEndian(36 + data.size(), 4) + "WAVEfmt " + LittleEndian(16, 4) +
           LittleEndian(1, 2) + LittleEndian(2, 2) + LittleEndian(44100, 4) +
           LittleEndian(44100 * 4, 4) + LittleEndian(4, 2) + LittleEndian(16, 2) + "data" +
           LittleEndian(data.size(), 4) + data;
}

std::string BigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// An ID3v2.3 frame: a four-byte id, a plain big-endian body size, two flag bytes, then a zero
// encoding byte (ISO-8859-1) followed by the text. "Song 5" gives a 7-byte body.
std::string TextFrame(const std::string& id, const std::string& text) {
    const std::string body = std::string(1, '\0') + text;
    return id + BigEndian(static_cast<std::uint32_t>(body.size())) + std::string(2, '\0') + body;
}

std::string Id3v2(const std::string& title, const std::string& artist) {
    const std::string frames =
        TextFrame("TIT2", title) + TextFrame("TPE1", artist) + TextFrame("TALB", "Bench");
    const auto n = static_cast<std::uint32_t>(frames.size());
    // The tag size is synchsafe, with seven bits per byte: 200 is written as 0, 0, 1, 72.
    const std::string size = {static_cast<char>((n >> 21) & 0x7F),
                              static_cast<char>((n >> 14) & 0x7F),
                              static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
    return std::string("ID3\x03\x00\x00", 6) + size + frames;
}

// The folder of tagged files, made once; empty when the ffmpeg tool is missing.
const std::vector<std::string>& Files() {
    // The lambda runs once, on the first call, and both benchmarks share its files.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        char tmpl[] = "/tmp/velmo-bench-tags-XXXXXX";
        const std::string dir = std::string(::mkdtemp(tmpl)) + "/";
        AtomicWriteFile(dir + "tone.wav", SineWav());
        // With -id3v2_version 0 and -write_id3v1 0 the encoded file carries no tags of its own, so
        // each copy holds only the tag placed in front of it.
        const std::string cmd = "ffmpeg -hide_banner -loglevel error -y -i " + dir +
                                "tone.wav -c:a libmp3lame -b:a 192k " +
                                "-id3v2_version 0 -write_id3v1 0 " + dir + "tone.mp3";
        // On failure the empty list makes both benchmarks skip.
        if (std::system(cmd.c_str()) != 0)
            return out;
        const std::string mp3 = *ReadFileBytes(dir + "tone.mp3");
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = dir + "song" + std::to_string(i) + ".mp3";
            AtomicWriteFile(
                path, Id3v2("Song " + std::to_string(i), "Artist " + std::to_string(i % 37)) + mp3);
            out.push_back(path);
        }
        return out;
    }();
    return files;
}

// From the drop to the last title applied on the main thread.
void BM_FillTagsOfDroppedFolder(benchmark::State& state) {
    if (Files().empty())
        return state.SkipWithError("the ffmpeg tool could not make the files");
    AudioLayer layer;
    AudioTagReader reader(layer);
    // The loop, workers and filler are built fresh for each iteration, so no queued work or cached
    // state carries over between iterations.
    for (auto _ : state) {
        ManualMainLoop loop;
        WorkerRegistry workers(loop);
        TagFiller filler(workers, loop,
                         [&](const std::string& p) { return reader.ReadTagsQuick(p); });
        std::vector<TagFiller::Job> jobs;
        for (std::size_t i = 0; i < Files().size(); ++i)
            jobs.push_back({i + 1, Files()[i]});
        int filled = 0;
        filler.Start(
            jobs,
            [&](const std::vector<TagFiller::Result>& chunk) {
                // Results can arrive several to a chunk, so their count, not the number of calls,
                // is compared with the file count.
                filled += static_cast<int>(chunk.size());
            },
            nullptr);
        // The wait is bounded. If filling stops early, the count check below reports the error.
        loop.pumpUntil([&] { return !filler.Busy(); }, 60000);
        if (filled != kFiles)
            state.SkipWithError("not every file was filled");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
// Real time is used because the reading happens on worker threads, whose CPU time the main
// thread's figure would leave out.
BENCHMARK(BM_FillTagsOfDroppedFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files read one after another with the exact reader (decoder length).
void BM_ExactTagsLoop(benchmark::State& state) {
    if (Files().empty())
        return state.SkipWithError("the ffmpeg tool could not make the files");
    AudioLayer layer;
    AudioTagReader reader(layer);
    // The exact reader is called here, against ReadTagsQuick in the benchmark above.
    for (auto _ : state)
        for (const std::string& f : Files())
            benchmark::DoNotOptimize(reader.ReadTags(f));
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ExactTagsLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
