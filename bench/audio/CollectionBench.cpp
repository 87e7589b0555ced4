// What playing a collection costs beyond single files: the decoders the gapless
// look-ahead opens (at most one per track more than playing without it; none for the
// next track of a cue sheet), and what the tags' loudness correction adds to the mixer's
// time per second of audio (at most 5 %).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "core/audio/AudioClock.h"
#include "core/audio/AudioLayer.h"
#include "core/audio/Decoder.h"
#include "core/audio/FileSource.h"
#include "core/audio/LayerStream.h"
#include "core/audio/NullOutput.h"
#include "core/audio/SampleLoops.h"
#include "core/audio/TAudioEngine.h"
#include "core/base/MainThread.h"
#include "core/base/Timer.h"
#include "core/base/Workers.h"

using namespace velmo;

namespace {

namespace fs = std::filesystem;

// Ten 2-second WAV tracks and one 20-second album of ten tracks, and a 60-second MP3.
class CollectionFixture {
  public:
    static CollectionFixture& get() {
        static CollectionFixture f;
        return f;
    }
    std::vector<std::string> tracks;
    std::string album;
    std::string mp3;
    bool ok = false;

  private:
    CollectionFixture() {
        av_log_set_level(AV_LOG_QUIET);
        dir_ = fs::temp_directory_path() / ("velmo-collection-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ok = true;
        for (int i = 0; i < 10; ++i) {
            std::string name = std::to_string(i);
            name += ".wav";
            tracks.push_back((dir_ / name).string());
            ok = ok && Make({"sine=frequency=", std::to_string(200 + 50 * i), ":duration=2"},
                            "-ac 2 -ar 44100", tracks.back());
        }
        album = (dir_ / "album.flac").string();
        mp3 = (dir_ / "long.mp3").string();
        ok = ok && Make({"sine=frequency=330:duration=20"}, "-ac 2 -ar 44100 -c:a flac", album) &&
             Make({"sine=frequency=220:duration=60 -f lavfi -i ",
                   "anoisesrc=color=pink:amplitude=0.1:duration=60 ",
                   "-filter_complex '[0][1]amix=inputs=2'"},
                  "-ac 2 -ar 44100 -c:a libmp3lame -b:a 192k", mp3);
    }
    // Runs ffmpeg on a generated source: true when it made `out`.
    static bool Make(std::initializer_list<std::string> source, const std::string& args,
                     const std::string& out) {
        std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i ";
        for (const std::string& part : source)
            command += part;
        command += ' ';
        command += args;
        command += " '";
        command += out;
        command += "' </dev/null";
        return std::system(command.c_str()) == 0;
    }
    ~CollectionFixture() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

struct Track {
    std::string name;
    PlayRequest request;
};

// Plays `list` through the engine on a null device whose clock runs as fast as the mixer
// can fill it, the way the player goes from track to track; the decoders the layer
// opened for it.
std::uint64_t DecodersForList(const std::vector<Track>& list, bool lookAhead) {
    auto clock = std::make_shared<ManualAudioClock>();
    AudioLayer layer([clock](const OutputFormat& format) {
        OutputChoice choice;
        choice.device = std::make_unique<NullOutput>(format, clock);
        return choice;
    });
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    ManualTimers timers;
    std::uint64_t opened = 0;
    {
        TAudioEngine engine(layer, loop, workers, timers);
        std::size_t next = 1;
        bool done = false;
        engine.OnEnd = [&](int) {
            if (next >= list.size()) {
                done = true;
                return;
            }
            engine.Stop();
            engine.Play(list[next].name, list[next].request);
            ++next;
        };
        if (lookAhead)
            engine.UpcomingTrack = [&](std::string& name, PlayRequest& request) {
                if (next >= list.size())
                    return false;
                name = list[next].name;
                request = list[next].request;
                return true;
            };
        engine.Play(list[0].name, list[0].request);
        for (int step = 0; !done && step < 100000; ++step) {
            clock->advanceMicros(20000);
            loop.pumpUntil([&] { return layer.OutputSettled() && workers.running() == 0; }, 1000);
            loop.pump();
        }
        opened = layer.DecodersOpened();
    }
    workers.shutdown();
    return opened;
}

// Arg 0: ten files; 1: the ten tracks of one file (a cue sheet). `opens_per_track` with
// and without the look-ahead: the target is no more than one more per track with it.
void BM_LookAheadDecoderOpens(benchmark::State& state) {
    CollectionFixture& fixture = CollectionFixture::get();
    if (!fixture.ok)
        return state.SkipWithError("ffmpeg could not make the fixture");
    std::vector<Track> list;
    for (int i = 0; i < 10; ++i) {
        if (state.range(0) == 0) {
            list.push_back({fixture.tracks[static_cast<std::size_t>(i)], {}});
        } else {
            PlayRequest part;
            part.rangeStart = 2.0 * i;
            part.rangeEnd = i == 9 ? -1 : 2.0 * (i + 1);
            list.push_back({fixture.album, part});
        }
    }
    std::uint64_t with = 0, without = 0;
    for (auto _ : state) {
        with = DecodersForList(list, true);
        without = DecodersForList(list, false);
    }
    state.counters["opens_per_track"] = static_cast<double>(with) / list.size();
    state.counters["opens_per_track_without_look_ahead"] =
        static_cast<double>(without) / list.size();
    state.counters["extra_opens_per_track"] =
        (static_cast<double>(with) - static_cast<double>(without)) / list.size();
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The mixer's work for one stream, a block at a time, as its thread does it: decoding
// (FFmpeg on a 192 kbit/s MP3), the equalizer, volume and gain, the clamp. Args: the
// gain (percent; 100 is off, which costs nothing), the volume (percent). Reports the
// processor microseconds per second of audio (the best of five passes over 60 s of
// audio: a busy machine only ever adds).
void BM_MixerWithReplayGain(benchmark::State& state) {
    CollectionFixture& fixture = CollectionFixture::get();
    if (!fixture.ok)
        return state.SkipWithError("ffmpeg could not make the fixture");
    const float gain = static_cast<float>(state.range(0)) / 100.0f;
    const float volume = static_cast<float>(state.range(1)) / 100.0f;
    std::vector<float> block(static_cast<std::size_t>(2048));
    double best = 1e9;
    for (auto _ : state) {
        for (int pass = 0; pass < 5; ++pass) {
            AudioError error = AudioError::Ok;
            auto decoder = Decoder::open(FileSource::open(fixture.mp3, error), 44100,
                                         Decoder::Limits{}, error);
            if (!decoder)
                return state.SkipWithError("the fixture does not decode");
            LayerStream stream(std::move(decoder), 44100);
            stream.setVolume(volume);
            stream.setGain(gain);
            stream.play(false);
            const double start = ThreadCpuSeconds();
            std::int64_t frames = 0;
            for (;;) {
                const std::int64_t n = stream.render(block.data(), 1024, frames);
                ClampSamples(block.data(), static_cast<std::size_t>(n * 2));
                frames += n;
                if (n < 1024)
                    break;
            }
            best = std::min(best, (ThreadCpuSeconds() - start) * 1e6 * 44100 /
                                      static_cast<double>(std::max<std::int64_t>(frames, 1)));
        }
    }
    state.counters["us_per_audio_s"] = best;
}

}  // namespace

BENCHMARK(BM_LookAheadDecoderOpens)
    ->ArgName("cue")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MixerWithReplayGain)
    ->ArgNames({"gain", "volume"})
    ->Args({100, 65})
    ->Args({71, 65})
    ->Args({100, 100})
    ->Args({71, 100})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
