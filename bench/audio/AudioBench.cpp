// What playing costs: decoding plus equalizer plus spectrum per second of audio for a
// three-minute MP3 and FLAC, next to FFmpeg's own decode loop on the same files, and the
// processor share of real-time playback on the null device.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "audio/BareDecode.h"
#include "core/audio/AudioLayer.h"
#include "core/audio/Decoder.h"
#include "core/audio/FileSource.h"
#include "core/audio/LayerStream.h"
#include "core/audio/NullOutput.h"
#include "core/audio/Spectrum.h"

using namespace velmo;

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 180;
constexpr int kCentres[] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
// A "rock"-like preset: every band away from 0 dB, so every filter runs.
constexpr int kPreset[] = {5, 4, 2, -1, -2, 1, 3, 4, 5, 5};

// Three minutes of something music-like (chords, a beat and a little noise), encoded
// once per run into a temporary folder.
class Fixtures {
  public:
    static Fixtures& get() {
        static Fixtures f;
        return f;
    }
    std::string mp3, flac;
    bool ok = false;

  private:
    Fixtures() {
        av_log_set_level(AV_LOG_QUIET);
        dir_ =
            std::filesystem::temp_directory_path() / ("velmo-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const std::string wav = (dir_ / "song.wav").string();
        writeWav(wav);
        mp3 = (dir_ / "song.mp3").string();
        flac = (dir_ / "song.flac").string();
        ok = encode(wav, mp3, "-c:a libmp3lame -b:a 192k") && encode(wav, flac, "-c:a flac");
    }
    ~Fixtures() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static bool encode(const std::string& in, const std::string& out, const std::string& args) {
        const std::string cmd = "ffmpeg -hide_banner -loglevel error -y -i '" + in + "' " + args +
                                " '" + out + "' </dev/null";
        return std::system(cmd.c_str()) == 0;
    }
    static void writeWav(const std::string& path) {
        const std::size_t frames = static_cast<std::size_t>(kRate) * kSeconds;
        std::vector<std::int16_t> pcm(frames * 2);
        std::mt19937 noise(7);
        std::uniform_real_distribution<double> hiss(-0.02, 0.02);
        const double notes[] = {220.0, 277.18, 329.63, 440.0};
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            double v = 0;
            for (double f : notes)
                v += 0.12 * std::sin(2 * std::numbers::pi * f * t * (1 + 0.25 * std::floor(t / 4)));
            v += 0.3 * std::exp(-20 * std::fmod(t, 0.5)) * std::sin(2 * std::numbers::pi * 60 * t);
            pcm[2 * i] = static_cast<std::int16_t>(std::lrint((v + hiss(noise)) * 30000));
            pcm[2 * i + 1] = static_cast<std::int16_t>(std::lrint((0.9 * v + hiss(noise)) * 30000));
        }
        std::ofstream out(path, std::ios::binary);
        auto le = [&](std::uint32_t v, int n) {
            for (int k = 0; k < n; ++k)
                out.put(static_cast<char>((v >> (8 * k)) & 0xFF));
        };
        const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
        out.write("RIFF", 4);
        le(36 + bytes, 4);
        out.write("WAVEfmt ", 8);
        le(16, 4), le(1, 2), le(2, 2), le(kRate, 4), le(kRate * 4, 4), le(4, 2), le(16, 2);
        out.write("data", 4);
        le(bytes, 4);
        out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    }
    std::filesystem::path dir_;
};

const std::string& fileFor(int which) {
    return which == 0 ? Fixtures::get().mp3 : Fixtures::get().flac;
}

// Processor time per second of audio in microseconds ("us_per_audio_s"; Google Benchmark
// prints the unit as "s" because the counter is an inverted rate).
void perAudioSecond(benchmark::State& state, double audioSeconds) {
    state.counters["us_per_audio_s"] =
        benchmark::Counter(audioSeconds * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

// FFmpeg's own decode loop: demux, decode, nothing else.
void BM_FfmpegDecodeOnly(benchmark::State& state) {
    if (!Fixtures::get().ok)
        return state.SkipWithError("ffmpeg could not make the fixtures");
    const std::string& path = fileFor(static_cast<int>(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        BareDecode decode(path);
        const std::int64_t samples = decode.decodeAll();
        benchmark::DoNotOptimize(samples);
        seconds = decode.ok() ? static_cast<double>(samples) / decode.rate() : 0;
    }
    perAudioSecond(state, seconds);
}

// The layer's whole per-stream path as the output thread runs it: decode, convert to the
// output format, ten equalizer bands, volume, the recent-output ring, and the spectrum
// twenty times per second of audio (the tick's rate).
void BM_LayerDecodeEqFft(benchmark::State& state) {
    if (!Fixtures::get().ok)
        return state.SkipWithError("ffmpeg could not make the fixtures");
    const std::string& path = fileFor(static_cast<int>(state.range(0)));
    const bool flat = state.range(1) == 0;
    double seconds = 0;
    for (auto _ : state) {
        AudioError error = AudioError::Ok;
        LayerStream stream(Decoder::open(FileSource::open(path), kRate, {}, error), kRate);
        for (int i = 0; i < 10; ++i)
            stream.setBand(stream.addBand(), {static_cast<float>(kCentres[i]), 5,
                                              flat ? 0.0f : static_cast<float>(kPreset[i])});
        stream.setVolume(0.8f);
        stream.play(false);
        std::vector<float> block(2 * 1024);
        std::array<float, kSpectrumBins> bins;
        std::int64_t frames = 0;
        std::int64_t nextSpectrum = 0;
        for (;;) {
            const std::int64_t n = stream.render(block.data(), 1024, frames);
            if (n <= 0)
                break;
            frames += n;
            if (frames >= nextSpectrum) {
                stream.spectrum(frames, bins);
                nextSpectrum += kRate / 20;
            }
        }
        benchmark::DoNotOptimize(bins);
        seconds = static_cast<double>(frames) / kRate;
    }
    perAudioSecond(state, seconds);
}

// One spectrum of 1024 samples, as the tick asks for twenty times a second.
void BM_Spectrum(benchmark::State& state) {
    std::array<float, kSpectrumSize> mono;
    for (std::size_t i = 0; i < kSpectrumSize; ++i)
        mono[i] = static_cast<float>(std::sin(0.1 * static_cast<double>(i)));
    std::array<float, kSpectrumBins> bins;
    for (auto _ : state) {
        ComputeSpectrum(mono, bins);
        benchmark::DoNotOptimize(bins);
    }
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Real-time playback through the layer on the null device, with the tick's queries 20
// times a second: the share of one processor core it takes.
void BM_PlaybackCpuShare(benchmark::State& state) {
    if (!Fixtures::get().ok)
        return state.SkipWithError("ffmpeg could not make the fixtures");
    const std::string& path = fileFor(static_cast<int>(state.range(0)));
    double share = 0;
    for (auto _ : state) {
        AudioLayer layer([](const OutputFormat& format) {
            OutputChoice choice;
            choice.device =
                std::make_unique<NullOutput>(format, std::make_shared<SteadyAudioClock>());
            return choice;
        });
        layer.OpenOutput(AudioLayer::kDefaultDevice, kRate);
        const AudioHandle h = layer.OpenFileStream(path);
        for (int i = 0; i < 10; ++i)
            layer.SetEqualizerBand(
                layer.AddEqualizerBand(h, 1),
                {static_cast<float>(kCentres[i]), 5, static_cast<float>(kPreset[i])});
        layer.PlayStream(h, false);
        std::array<float, kSpectrumBins> bins;
        std::array<std::int16_t, 1024> pcm;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds();
        for (int tick = 0; tick < 20 * 10; ++tick) {  // ten seconds
            std::this_thread::sleep_until(start + std::chrono::milliseconds(50 * (tick + 1)));
            layer.StreamPositionBytes(h);
            layer.ReadSpectrum(h, bins);
            layer.ReadRecentSamples(h, pcm.data(), 2048);
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        share = (cpuSeconds() - cpuStart) / wall;
        layer.CloseOutput();
    }
    state.counters["cpu_percent_of_one_core"] = share * 100;
}

}  // namespace

BENCHMARK(BM_FfmpegDecodeOnly)->ArgName("flac")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerDecodeEqFft)
    ->ArgNames({"flac", "eq"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spectrum);
BENCHMARK(BM_PlaybackCpuShare)
    ->ArgName("flac")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
