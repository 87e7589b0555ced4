#pragma once
// Helpers for the audio tests: sound files made on the spot, a layer on a null device
// whose clock the test moves, and measurements of the sound that came out.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/audio/AudioClock.h"
#include "core/audio/AudioLayer.h"
#include "core/audio/NullOutput.h"

namespace velmo::test {

struct WavTone {
    int rate = 44100;
    int channels = 2;
    double seconds = 1.0;
    double frequency = 1000;  // 0: silence
    double amplitude = 0.5;
};

// A 16-bit PCM WAV file of the sine `tone` describes.
std::string MakeSineWav(const WavTone& tone);
// A RIFF file from its chunks ("fmt ", "data", ...), each given as id and body.
std::string MakeRiff(const std::vector<std::pair<std::string, std::string>>& chunks);

// Encodes `wavPath` with the ffmpeg program into `outPath` using `codecArgs` (e.g.
// "-c:a flac"). False when ffmpeg is missing or fails (the test then skips).
bool EncodeWithFfmpeg(const std::string& wavPath, const std::string& outPath,
                      const std::string& codecArgs);

// A layer whose output is a null device on a manual clock. Playback moves only when the
// test calls advance().
class ManualAudio {
  public:
    static constexpr int kRate = 44100;

    // The tests' short buffer by default; the silent player's device when asked.
    explicit ManualAudio(int bufferFrames = NullOutput::kDefaultBufferFrames,
                         NullOutput::Controls controls = NullOutput::Controls::Ignored);
    AudioLayer& layer() { return *layer_; }
    NullOutput& device();
    // Opens the layer's output (the engine does this itself).
    void open();
    // Lets `ms` milliseconds of playback pass, in small steps, waiting after each until
    // the layer's output thread has done all it can.
    void advance(int ms);
    // Waits until the output thread has nothing to do until time passes.
    void settle();

  private:
    std::shared_ptr<ManualAudioClock> clock_;
    std::unique_ptr<AudioLayer> layer_;
};

// Root-mean-square of one channel of interleaved stereo samples in [from, to) frames.
double Rms(const std::vector<float>& stereo, std::size_t fromFrame, std::size_t toFrame,
           int channel = 0);
// Amplitude of the `frequency` component in one channel (Goertzel over the frames).
double ToneAmplitude(const std::vector<float>& stereo, std::size_t fromFrame, std::size_t toFrame,
                     double frequency, int rate, int channel = 0);

// Waits (in real time) until `done()` or `timeoutMs` passes.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace velmo::test
