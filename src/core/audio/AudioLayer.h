#pragma once
// Our audio layer: decoding (FFmpeg, loaded as DecoderLoader.h says), network streams
// (libcurl), effects and output (PulseAudio or a null device) behind one operation for
// each thing the audio engine asks of it. Streams, effects and syncs are handles; a call
// on a zero or freed handle fails with AudioError::Handle. Every operation sets the
// calling thread's last error (LastError()), and every operation may be called from any
// thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>

#include "core/audio/AudioError.h"
#include "core/audio/DeferredOutput.h"
#include "core/audio/Equalizer.h"
#include "core/audio/HandleTable.h"
#include "core/audio/OutputDevice.h"
#include "core/audio/Spectrum.h"

namespace velmo {

class LayerStream;
class Mixer;

class AudioLayer {
  public:
    // The high word names the interface the engine was written against (2.4).
    static constexpr std::uint32_t kInterfaceVersion = 0x02040000;
    // OpenOutput's device numbers: the default device, and explicitly no sound.
    static constexpr int kDefaultDevice = -1;
    static constexpr int kNoSoundDevice = 0;

    // (block, length, complete): every block of a network stream's download on the
    // download thread; a null block ends a download that delivered any, and `complete`
    // then says whether all the server sent arrived (not after a failure or a free).
    using DownloadCallback = std::function<void(const std::uint8_t*, std::size_t, bool)>;

    // `chooseOutput` picks the device when the output is opened, on the opening thread
    // (tests pass a null device with a clock they drive).
    explicit AudioLayer(OutputFactory chooseOutput);
    // `chooseLater` picks it on a thread of its own: the output opens at once, and what
    // plays before the device is chosen waits for it.
    explicit AudioLayer(SlowOutputFactory chooseLater);
    // The sound server when it answers, else the null device (see OutputChoice.h), chosen
    // later as above: the sound server may take seconds to answer, or never answer.
    AudioLayer();
    ~AudioLayer();
    AudioLayer(const AudioLayer&) = delete;
    AudioLayer& operator=(const AudioLayer&) = delete;

    std::uint32_t InterfaceVersion() const;
    static int LastError();

    // --- output -----------------------------------------------------------------------
    // Opens the output at `rate` frames per second. When the sound server does not answer
    // the null device is used and OutputNotice() says so. The device may be chosen after
    // this returns (see WhenOutputChosen).
    bool OpenOutput(int device, int rate);
    // `callback` runs once the output's device is chosen, on the thread that chose it (at
    // once on this thread when it already is): `usable` is false when there is none (the
    // sound server insisted on and absent), and nothing will then be heard or played on.
    // It must not close the output. A later call replaces an earlier one not yet run.
    void WhenOutputChosen(std::function<void(bool usable)> callback);
    bool StartOutput();
    bool StopOutput();
    // Frees every stream and closes the output.
    bool CloseOutput();
    // A sentence for the user about the output ("" when all is as expected, and until the
    // device is chosen).
    std::string OutputNotice() const;
    // "pulse" or "null" ("" until the device is chosen, and after CloseOutput).
    std::string OutputName() const;

    // --- formats and network settings ------------------------------------------------
    // ";*.flac;*.m4a;..." for the formats the decoder has beyond the classic ones (all it
    // may accept while its module is still loading).
    std::string ExtraFormatPatterns() const;
    void SetFollowNetPlaylists(bool follow);
    void SetNetPrebuffer(int percent);
    void SetNetTimeout(int milliseconds);

    // --- streams ------------------------------------------------------------------------
    // Opens a local file (never a URL, whatever the name looks like).
    AudioHandle OpenFileStream(const std::string& path);
    // Opens an http(s) stream; blocks until it can play, fails, or `cancel` is requested.
    AudioHandle OpenUrlStream(const std::string& url, DownloadCallback onBlock,
                              std::stop_token cancel = {});
    bool FreeStream(AudioHandle stream);

    // Plays only `startSeconds` to `endSeconds` of the stream's track (< 0: to its end),
    // from the range's start: a track of a cue sheet. Positions, lengths and seeks then
    // count from the range's start. Before the stream plays.
    bool SetStreamRange(AudioHandle stream, double startSeconds, double endSeconds);
    // A stream that goes on from where `stream`'s range ends to `endSeconds` of the same
    // track (< 0: to its end) with `stream`'s own decoder, which it takes over when it
    // follows `stream` (ChainStream): nothing is opened and not a frame is lost. It cannot
    // play otherwise. Fails for a stream whose range goes to the end of its track.
    AudioHandle ContinueStream(AudioHandle stream, double endSeconds);
    // `next` starts on the frame after `stream`'s last one, in the same block, without a
    // gap; 0 takes back what was chained. `stream` still reports its end when that is
    // heard. `next` must not play yet.
    bool ChainStream(AudioHandle stream, AudioHandle next);

    // The file's size, or the size the server announced (0 when none); -1 on failure.
    std::int64_t StreamFileSize(AudioHandle stream);
    // Positions and lengths count bytes of the decoded stream in its own format: 16-bit
    // samples at the stream's own rate and channel count. -1 on failure.
    std::int64_t StreamLengthBytes(AudioHandle stream);
    double BytesToSeconds(AudioHandle stream, std::int64_t bytes);  // < 0 on failure
    std::int64_t SecondsToBytes(AudioHandle stream, double seconds);
    // Where the listener is now.
    std::int64_t StreamPositionBytes(AudioHandle stream);
    bool SeekStreamBytes(AudioHandle stream, std::int64_t bytes);

    bool PlayStream(AudioHandle stream, bool restart);
    bool PauseStream(AudioHandle stream);
    bool StopStream(AudioHandle stream);
    bool SetStreamVolume(AudioHandle stream, float volume);  // 0..1
    // A factor the stream's sound is scaled by with its volume (a loudness correction).
    bool SetStreamGain(AudioHandle stream, float gain);
    // Whether the stream is playing now (a successor once it has followed its predecessor).
    bool StreamPlaying(AudioHandle stream);

    // A new flat peaking band on the stream; returns its effect handle.
    AudioHandle AddEqualizerBand(AudioHandle stream, int priority);
    bool SetEqualizerBand(AudioHandle effect, const EqualizerBand& band);
    bool GetEqualizerBand(AudioHandle effect, EqualizerBand& band);

    // `callback` runs on the layer's output thread when the listener has heard the end
    // of the stream. It must not free the stream or wait for another thread.
    AudioHandle OnStreamEnd(AudioHandle stream, std::function<void()> callback);
    // `callback` runs once on the layer's output thread when the stream's sound is
    // rendered to within `seconds` of its end (again after a seek back). It must not free
    // the stream or wait for another thread. Not for a stream of unknown length.
    bool OnStreamNearEnd(AudioHandle stream, double seconds, std::function<void()> callback);

    // The spectrum of what the listener hears now (see Spectrum.h).
    bool ReadSpectrum(AudioHandle stream, std::span<float, kSpectrumBins> bins);
    // Up to `bytes` bytes of the sound heard now, interleaved 16-bit stereo; returns the
    // count written or -1.
    int ReadRecentSamples(AudioHandle stream, void* buffer, int bytes);

    // --- for tests ------------------------------------------------------------------------
    // True when the output thread waits for the device clock or for a stream to start.
    bool OutputSettled() const;
    // The chosen device (null until it is chosen).
    OutputDevice* Output();
    // How many decoders the layer has opened (files and network streams alike).
    std::uint64_t DecodersOpened() const { return decodersOpened_; }

  private:
    std::shared_ptr<LayerStream> findStream(AudioHandle stream);
    std::shared_ptr<Mixer> mixer() const;
    std::int64_t playedFrames() const;
    AudioHandle addStream(std::shared_ptr<LayerStream> stream);
    void freeAllStreams();
    void outputChosen(OutputDevice* device, const std::string& notice);

    struct EffectRef {
        AudioHandle stream;
        int band;
    };

    const OutputFactory chooseOutput_;
    const SlowOutputFactory chooseLater_;
    mutable std::mutex outputMutex_;
    std::shared_ptr<Mixer> mixer_;
    // What is known of the device; the choosing thread writes it, under outputMutex_.
    bool outputChosen_ = false;
    OutputDevice* chosenDevice_ = nullptr;
    std::string notice_;
    std::string outputName_;
    std::function<void(bool)> whenChosen_;
    std::atomic<int> rate_{44100};
    std::atomic<bool> followPlaylists_{false};
    std::atomic<int> prebufferPercent_{0};
    std::atomic<int> timeoutMs_{5000};
    std::atomic<std::uint32_t> nextSync_{1};
    std::atomic<std::uint64_t> decodersOpened_{0};
    HandleTable<LayerStream> streams_{HandleKind::Stream};
    HandleTable<EffectRef> effects_{HandleKind::Effect};
};

}  // namespace velmo
