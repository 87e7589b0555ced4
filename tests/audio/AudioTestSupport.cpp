/*
 * Builds test audio in memory as RIFF/WAV bytes, hands WAV files to the ffmpeg program for other
 * codecs, and measures captured interleaved stereo samples. ManualAudio owns a manual clock shared
 * with the NullOutput its layer's factory creates. Playback moves only when advance() moves that
 * clock. After each step, settle() polls in real time through WaitFor until the layer reports its
 * output settled.
 */
#include "audio/AudioTestSupport.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>
#include <thread>

namespace velmo::test {

namespace {

// Appends the low `bytes` bytes of value, least significant first: 0x1234 with 2 bytes gives 0x34
// then 0x12.
void putLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string MakeRiff(const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string body = "WAVE";
    for (const auto& [id, data] : chunks) {
        body += id;
        putLe(body, static_cast<std::uint32_t>(data.size()), 4);
        body += data;
        // Odd-sized chunks get a pad byte that their own size field excludes but the RIFF size
        // includes.
        if (data.size() % 2)
            body += '\0';
    }
    std::string riff = "RIFF";
    putLe(riff, static_cast<std::uint32_t>(body.size()), 4);
    return riff + body;
}

std::string MakeSineWav(const WavTone& tone) {
    std::string fmt;
    putLe(fmt, 1, 2);  // PCM
    putLe(fmt, static_cast<std::uint32_t>(tone.channels), 2);
    putLe(fmt, static_cast<std::uint32_t>(tone.rate), 4);
    // Byte rate for 16-bit samples: 44100 Hz stereo gives 44100*2*2 = 176400.
    putLe(fmt, static_cast<std::uint32_t>(tone.rate * tone.channels * 2), 4);
    putLe(fmt, static_cast<std::uint32_t>(tone.channels * 2), 2);
    putLe(fmt, 16, 2);
    // Frame count is rounded, so 0.5 s at 44100 Hz is 22050 frames.
    const auto frames = static_cast<std::size_t>(std::llround(tone.seconds * tone.rate));
    std::string data;
    data.reserve(frames * static_cast<std::size_t>(tone.channels) * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency *
                                                   static_cast<double>(i) / tone.rate);
        // Scales to 16-bit range, and every channel of a frame gets the same sample.
        const auto s = static_cast<std::int16_t>(std::lrint(v * 32767));
        for (int c = 0; c < tone.channels; ++c)
            putLe(data, static_cast<std::uint16_t>(s), 2);
    }
    return MakeRiff({{"fmt ", fmt}, {"data", data}});
}

bool EncodeWithFfmpeg(const std::string& wavPath, const std::string& outPath,
                      const std::string& codecArgs) {
    // codecArgs is inserted without quotes so it can carry several options; stdin from /dev/null
    // keeps ffmpeg from waiting on the terminal.
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -i '" + wavPath + "' " +
                                codecArgs + " '" + outPath + "' </dev/null >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

ManualAudio::ManualAudio(int bufferFrames, NullOutput::Controls controls)
    : clock_(std::make_shared<ManualAudioClock>()) {
    // The factory captures its own copy of the shared pointer, so each NullOutput it makes shares
    // the clock that advance() moves.
    auto clock = clock_;
    layer_ = std::make_unique<AudioLayer>([=](const OutputFormat& format) {
        OutputChoice choice;
        choice.device = std::make_unique<NullOutput>(format, clock, bufferFrames, controls);
        return choice;
    });
}

NullOutput& ManualAudio::device() {
    // Output() is not a NullOutput before open(), so the cast fails and this throws.
    auto* device = dynamic_cast<NullOutput*>(layer_->Output());
    if (!device)
        throw std::logic_error("the output is not open");
    return *device;
}

void ManualAudio::open() {
    if (!layer_->OpenOutput(AudioLayer::kDefaultDevice, kRate))
        throw std::runtime_error("cannot open the null output");
}

void ManualAudio::settle() {
    if (!WaitFor([&] { return layer_->OutputSettled(); }))
        throw std::runtime_error("the audio output thread did not settle");
}

void ManualAudio::advance(int ms) {
    constexpr int kStepMs = 5;
    settle();
    // Steps of 5 ms with a shorter last one: 12 ms moves 5, 5, then 2.
    for (int done = 0; done < ms; done += kStepMs) {
        clock_->advanceMicros(std::min(kStepMs, ms - done) * 1000);
        settle();
    }
}

double Rms(const std::vector<float>& stereo, std::size_t fromFrame, std::size_t toFrame,
           int channel) {
    double sum = 0;
    for (std::size_t i = fromFrame; i < toFrame; ++i) {
        const double v = stereo[2 * i + static_cast<std::size_t>(channel)];
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(toFrame - fromFrame));
}

double ToneAmplitude(const std::vector<float>& stereo, std::size_t fromFrame, std::size_t toFrame,
                     double frequency, int rate, int channel) {
    double re = 0, im = 0;
    for (std::size_t i = fromFrame; i < toFrame; ++i) {
        const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(i) / rate;
        const double v = stereo[2 * i + static_cast<std::size_t>(channel)];
        re += v * std::cos(phase);
        im += v * std::sin(phase);
    }
    // The 2/N factor reports a sine's own amplitude: A=0.5 sums to a magnitude of about N*0.25,
    // times 2/N gives 0.5.
    return 2 * std::hypot(re, im) / static_cast<double>(toFrame - fromFrame);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // One last check after the deadline, so a condition met during the final sleep still
        // counts.
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace velmo::test
