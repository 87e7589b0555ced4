// The player's 50 ms tick from the engine to the controls: the engine reads the position,
// length and (when someone draws it) the spectrum of a track playing in real time on the
// null device, and the controller sets the slider, the time text, the spectrum and, every
// third tick, the lyric line of the desktop strip. The controls are stand-ins that keep
// what they are given, as the window's own controls do when the value is the same, so the
// figure is the tick's own work when nothing visible changes.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/audio/AudioLayer.h"
#include "core/audio/NullOutput.h"
#include "core/audio/TAudioEngine.h"
#include "core/base/MainThread.h"
#include "core/base/Timer.h"
#include "core/base/Workers.h"
#include "core/player/AudioEnginePort.h"
#include "core/player/PlayerController.h"
#include "core/playlist/PlaylistOwner.h"

using namespace velmo;

namespace {

// Ten minutes of a quiet chord as 16-bit stereo WAV: longer than any benchmark run.
std::string WriteChordWav() {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("velmo-tick-" + std::to_string(::getpid()) + ".wav"))
                                 .string();
    const std::uint32_t frames = 600 * 44100;
    std::ofstream out(path, std::ios::binary);
    auto le = [&](std::uint32_t v, int n) {
        for (int k = 0; k < n; ++k)
            out.put(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    out.write("RIFF", 4);
    le(36 + frames * 4, 4);
    out.write("WAVEfmt ", 8);
    le(16, 4), le(1, 2), le(2, 2), le(44100, 4), le(44100 * 4, 4), le(4, 2), le(16, 2);
    out.write("data", 4);
    le(frames * 4, 4);
    std::vector<std::int16_t> block(2 * 44100);
    for (std::uint32_t second = 0; second < 600; ++second) {
        for (std::uint32_t i = 0; i < 44100; ++i) {
            const double t = (second * 44100.0 + i) / 44100.0;
            const double v = 0.1 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 330 * t));
            block[2 * i] = block[2 * i + 1] = static_cast<std::int16_t>(std::lrint(v * 32767));
        }
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * 2));
    }
    return path;
}

// The window's controls as the tick meets them: each keeps its value and does nothing
// more when given the same one.
class StandInView final : public PlayerView {
  public:
    void ShowStateText(const std::string&) override {}
    void ShowTime(const std::string& text) override {
        if (text != time)
            time = text;
    }
    void ShowTitle(const std::string&) override {}
    void SetPlayChecked(bool) override {}
    void SetPositionMax(int) override {}
    void SetPositionValue(int seconds) override { position = seconds; }
    int PositionValue() const override { return position; }
    int VolumePosition() const override { return 65; }
    void SetVolumeEnabled(bool) override {}
    bool MuteChecked() const override { return false; }
    void SetMuteChecked(bool) override {}
    bool LyricButtonChecked() const override { return true; }
    bool MainWindowVisible() const override { return visible; }
    void DrawSpectrum(std::span<const float> spectrum) override {
        benchmark::DoNotOptimize(spectrum.data());
    }
    void ShowPlaylistOrPanel(bool) override {}
    void ShowNotice(const std::string&) override {}

    bool visible = false;
    std::string time;
    int position = 0;
};

class EmptyPlaylist final : public PlaylistPort {
  public:
    EmptyPlaylist() : items_(owner_) {}
    TDDPlaylistItems& Entries() override { return items_; }
    int CurrentItem() const override { return -1; }
    void SetCurrentItem(int) override {}

  private:
    TPlainPlaylistOwner owner_;
    TDDPlaylistItems items_;
};

enum class Shown { Hidden, Visible, EverythingAsBefore };

// Arg 0: the main window hidden (minimised); 1: visible, so the spectrum is worked out
// every tick; 2: hidden, but the engine works out the spectrum and the sample block
// anyway, as every tick did before the engine learnt who looks at them.
void BM_PlayerTick(benchmark::State& state) {
    const auto shown = static_cast<Shown>(state.range(0));
    static const std::string wav = WriteChordWav();
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    ManualTimers timers;
    {
        AudioLayer layer([](const OutputFormat& format) {
            OutputChoice choice;
            choice.device =
                std::make_unique<NullOutput>(format, std::make_shared<SteadyAudioClock>());
            return choice;
        });
        TAudioEngine engine(layer, loop, workers, timers);
        AudioEnginePort port(engine);
        StandInView view;
        view.visible = shown == Shown::Visible;
        EmptyPlaylist playlist;
        PlayerController controller(port, view, playlist, timers);
        // A long Chinese line, as a lyric display holds it; the strip redraws only when
        // its text changes.
        const std::string lyricLine = "我们的歌声飘过了山岗也飘过了小河的两岸";
        std::string stripText;
        controller.Hooks.lyricLineAt = [&](int, std::string& line) { line = lyricLine; };
        controller.Hooks.showDesktopLyric = [&](const std::string& line) {
            if (line != stripText)
                stripText = line;
        };
        engine.OnTick = [&](int s, int length, int position,
                            std::span<const float, TAudioEngine::kSpectrumBlock> spectrum,
                            std::span<const std::int32_t, TAudioEngine::kSampleBlock>) {
            controller.OnTick(s, length, position, spectrum);
        };
        if (shown != Shown::EverythingAsBefore) {
            engine.SpectrumWanted = [&] { return view.MainWindowVisible(); };
            engine.SamplesWanted = false;
        }
        engine.SetVolume(65);
        engine.Play(wav);
        if (!loop.pumpUntil([&] { return engine.State() == TAudioEngine::kPlaying; })) {
            state.SkipWithError("the track did not start");
        } else {
            for (auto _ : state)
                timers.advance(TAudioEngine::kTickMs);  // one tick
        }
        engine.Stop();
    }
    workers.shutdown();
}

}  // namespace

BENCHMARK(BM_PlayerTick)->ArgName("shown")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
