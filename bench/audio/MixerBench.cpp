// What the mixer costs over bare decoding: FFmpeg's own decode loop on a 192 kbit/s MP3
// (run flat out, and paced a second of audio each second as playing paces it), against the same
// file played in real time through the layer's mixer on the silent player's null device, on the
// null device with the short buffer of the tests, and on a PulseAudio server of its own
// (module-null-sink; skipped when pulseaudio is missing); and how soon a pause is silent there.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "audio/BareDecode.h"
#include "core/audio/AudioLayer.h"
#include "core/audio/NullOutput.h"
#include "core/audio/PulseOutput.h"

using namespace velmo;

namespace {

namespace fs = std::filesystem;

// A temporary folder with a 200-second MP3 (a tone with pink noise) and, when asked, a
// PulseAudio daemon whose only sink plays into nothing. Both go at exit.
class MixerFixture {
  public:
    static MixerFixture& get() {
        static MixerFixture f;
        return f;
    }
    std::string mp3;
    bool ok = false;

    bool startPulse() {
        if (pulseTried_)
            return pulseRunning_;
        pulseTried_ = true;
        const std::string run = (dir_ / "pulse").string();
        socket_ = run + "/native";
        const std::string command = "env -u PULSE_SERVER PULSE_RUNTIME_PATH='" + run +
                                    "' PULSE_STATE_PATH='" + (dir_ / "state").string() +
                                    "' HOME='" + dir_.string() + "' XDG_CONFIG_HOME='" +
                                    (dir_ / "config").string() +
                                    "' pulseaudio -D -n --exit-idle-time=-1 --log-target=stderr "
                                    "--load='module-null-sink sink_name=bench rate=44100' "
                                    "--load='module-native-protocol-unix socket=" +
                                    socket_ + " auth-anonymous=1' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return false;
        for (int i = 0; i < 100 && !fs::exists(socket_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pulseRunning_ = fs::exists(socket_);
        ::setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
        return pulseRunning_;
    }

  private:
    MixerFixture() {
        av_log_set_level(AV_LOG_QUIET);
        dir_ = fs::temp_directory_path() / ("velmo-mixer-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        mp3 = (dir_ / "track.mp3").string();
        const std::string cmd =
            "ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=220:duration=200 "
            "-f lavfi -i anoisesrc=color=pink:amplitude=0.1:duration=200 -filter_complex "
            "'[0][1]amix=inputs=2' -ac 2 -ar 44100 -c:a libmp3lame -b:a 192k '" +
            mp3 + "' </dev/null";
        ok = std::system(cmd.c_str()) == 0;
    }
    ~MixerFixture() {
        if (pulseRunning_)
            std::system(("pactl -s 'unix:" + socket_ + "' exit >/dev/null 2>&1").c_str());
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    std::string socket_;
    bool pulseTried_ = false;
    bool pulseRunning_ = false;
};

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Processor microseconds per second of audio for FFmpeg's decode loop over the whole file
// (the smallest of three passes: a busy machine only ever adds).
double DecodeOnlyMicrosPerSecond(const std::string& path) {
    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        const double start = processCpuSeconds();
        BareDecode decode(path);
        if (!decode.ok())
            return 0;
        const double seconds = static_cast<double>(decode.decodeAll()) / decode.rate();
        best = std::min(best, (processCpuSeconds() - start) * 1e6 / seconds);
    }
    return best;
}

// Processor microseconds per second of audio for the same decode loop paced as playing
// paces it: every `periodMs`, that much audio decoded in one burst, then sleep. Between
// bursts the caches go cold, so this is what decoding costs in real time before any
// mixing: the floor under the mixer's figure for a device that asks for sound that often.
// Measured once per period, over `seconds`.
double PacedDecodeMicrosPerSecond(const std::string& path, int seconds, int periodMs) {
    static std::map<int, double> measured;
    if (const auto known = measured.find(periodMs); known != measured.end())
        return known->second;
    BareDecode decode(path);
    if (!decode.ok())
        return 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    const int bursts = seconds * 1000 / periodMs;
    for (int burst = 1; burst <= bursts; ++burst) {
        decode.decodeUntil(std::int64_t{burst} * periodMs * decode.rate() / 1000);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(burst * periodMs));
    }
    const double result = (processCpuSeconds() - cpuStart) * 1e6 * decode.rate() /
                          static_cast<double>(std::max<std::int64_t>(decode.samples(), 1));
    measured[periodMs] = result;
    return result;
}

// The server's buffer and request size, "400/200" in VELMO_BENCH_PULSE_MS, to weigh
// other settings against the player's.
PulseBuffering PulseBufferingFromEnv() {
    PulseBuffering buffering;
    if (const char* env = std::getenv("VELMO_BENCH_PULSE_MS"))
        std::sscanf(env, "%d/%d", &buffering.targetMs, &buffering.requestMs);
    return buffering;
}

enum class Device { SilentPlayer, ShortNull, Pulse };

// How often each device asks the mixer for sound: the silent player's null device when
// 150 ms of its 1.3 s are left, the short one when a quarter of its 93 ms is left (in
// whole blocks), PulseAudio a request at a time.
int RequestPeriodMs(Device device) {
    switch (device) {
        case Device::SilentPlayer:
            return 1150;
        case Device::ShortNull:
            return 70;
        case Device::Pulse:
            return PulseBufferingFromEnv().requestMs;
    }
    return 1000;
}

OutputFactory FactoryFor(Device device) {
    return [device](const OutputFormat& format) {
        OutputChoice choice;
        if (device == Device::Pulse) {
            std::string error;
            choice.device =
                PulseOutput::connect(format, error, PulseOptions{PulseBufferingFromEnv()});
        } else if (device == Device::SilentPlayer) {
            choice.device = NullOutput::forSilentPlayer(format);
        } else {
            choice.device =
                std::make_unique<NullOutput>(format, std::make_shared<SteadyAudioClock>());
        }
        return choice;
    };
}

// Arg 0: the null device as the player uses it without a sound server; 1: the null
// device with the tests' short buffer (what the player used before); 2: PulseAudio.
// The process does nothing else while the track plays, so its processor time is the
// mixer's (with the sound server's client thread for PulseAudio). Seconds of playback
// from VELMO_BENCH_MIXER_SECONDS (default 20).
void BM_MixerOverDecode(benchmark::State& state) {
    MixerFixture& fixture = MixerFixture::get();
    if (!fixture.ok)
        return state.SkipWithError("ffmpeg could not make the fixture");
    const auto device = static_cast<Device>(state.range(0));
    if (device == Device::Pulse && !fixture.startPulse())
        return state.SkipWithError("no PulseAudio server could be started");
    const char* env = std::getenv("VELMO_BENCH_MIXER_SECONDS");
    const int seconds = env ? std::max(2, std::atoi(env)) : 20;
    const double decode = DecodeOnlyMicrosPerSecond(fixture.mp3);
    const double paced = PacedDecodeMicrosPerSecond(fixture.mp3, seconds, RequestPeriodMs(device));
    double mixer = 0;
    for (auto _ : state) {
        AudioLayer layer(FactoryFor(device));
        if (!layer.OpenOutput(AudioLayer::kDefaultDevice, 44100))
            return state.SkipWithError("the output did not open");
        layer.StartOutput();
        const AudioHandle h = layer.OpenFileStream(fixture.mp3);
        layer.SetStreamVolume(h, 0.65f);
        layer.PlayStream(h, false);
        std::this_thread::sleep_for(std::chrono::seconds(1));  // past the first fill
        const double start = processCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        mixer = (processCpuSeconds() - start) * 1e6 / seconds;
        layer.CloseOutput();
    }
    state.counters["decode_us_per_audio_s"] = decode;
    state.counters["mixer_us_per_audio_s"] = mixer;
    state.counters["overhead_percent"] = decode > 0 ? (mixer / decode - 1) * 100 : 0;
    state.counters["paced_decode_us_per_audio_s"] = paced;
    state.counters["over_paced_percent"] = paced > 0 ? (mixer / paced - 1) * 100 : 0;
    state.counters["cpu_s_per_min"] = mixer * 60 / 1e6;
}

// How soon a pause is silent on PulseAudio: from PauseStream to the server's word that
// the stream is corked (`confirm_ms`, the median and the worst of ten pauses one second
// apart), and how far the heard position still moved in the 200 ms after it
// (`drift_ms`, which stays 0 when nothing is heard after the pause).
void BM_PulsePauseLatency(benchmark::State& state) {
    MixerFixture& fixture = MixerFixture::get();
    if (!fixture.ok)
        return state.SkipWithError("ffmpeg could not make the fixture");
    if (!fixture.startPulse())
        return state.SkipWithError("no PulseAudio server could be started");
    using Clock = std::chrono::steady_clock;
    std::vector<double> confirms;
    double worstDrift = 0;
    for (auto _ : state) {
        AudioLayer layer(FactoryFor(Device::Pulse));
        if (!layer.OpenOutput(AudioLayer::kDefaultDevice, 44100))
            return state.SkipWithError("the output did not open");
        auto* device = dynamic_cast<PulseOutput*>(layer.Output());
        const AudioHandle h = layer.OpenFileStream(fixture.mp3);
        layer.PlayStream(h, false);
        const auto heardMs = [&] {
            return layer.BytesToSeconds(h, layer.StreamPositionBytes(h)) * 1000;
        };
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            layer.PauseStream(h);
            const auto paused = Clock::now();
            while (!device->pauseConfirmed() && Clock::now() - paused < std::chrono::seconds(2))
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            confirms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - paused).count());
            const double at = heardMs();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            worstDrift = std::max(worstDrift, heardMs() - at);
            layer.PlayStream(h, false);
        }
        layer.CloseOutput();
    }
    std::sort(confirms.begin(), confirms.end());
    state.counters["confirm_ms_median"] = confirms[confirms.size() / 2];
    state.counters["confirm_ms_worst"] = confirms.back();
    state.counters["drift_ms"] = worstDrift;
}

}  // namespace

BENCHMARK(BM_PulsePauseLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MixerOverDecode)
    ->ArgName("device")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
