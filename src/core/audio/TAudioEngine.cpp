#include "core/audio/TAudioEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/audio/DecoderLoader.h"
#include "core/audio/NetPlaylist.h"
#include "core/base/Trace.h"

namespace velmo {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kNetTimeoutMs = 2000;
constexpr std::uint32_t kLayerInterface = 0x0204;
constexpr int kEffectPriority = 1;
constexpr int kSampleBytes = 2048;

// Single-precision seconds to whole milliseconds toward zero; never negative.
int toMilliseconds(float seconds) {
    const double ms = std::trunc(static_cast<double>(seconds) * 1000.0);
    if (!(ms > 0))
        return 0;
    return ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace

TAudioEngine::TAudioEngine(AudioLayer& layer, MainThread& main, WorkerRegistry& workers,
                           TimerFactory& timers)
    : layer_(layer), main_(main), workers_(workers), tagReader_(layer) {
    initialise();
    timer_ = timers.createTimer();
    timer_->onTimeout = [this] { tick(); };
    timer_->start(kTickMs);
}

TAudioEngine::~TAudioEngine() {
    timer_.reset();
    // An opening worker uses this object until its body returns: stop it and wait.
    if (openThread_) {
        workers_.requestStop(openThread_);
        openerDone_->wait();
    }
    // The owner is being torn down: stop without reporting back to it.
    layer_.StopStream(stream_);
    state_ = kStopped;
    layer_.StopOutput();
    layer_.CloseOutput();
}

void TAudioEngine::initialise() {
    if ((layer_.InterfaceVersion() >> 16) != kLayerInterface) {
        report(kEnded, kWrongLayerVersion);
        return;
    }
    if (!layer_.OpenOutput(AudioLayer::kDefaultDevice, kOutputRate)) {
        report(state_, kOutputFailed);
        return;
    }
    layer_.SetFollowNetPlaylists(true);
    layer_.SetNetPrebuffer(0);
    layer_.SetNetTimeout(kNetTimeoutMs);
    layer_.StartOutput();
    // The device may be chosen later, on another thread: what the owner must hear of it
    // comes to the main thread then. The layer is closed in the destructor, which waits
    // for the choosing thread, so `this` is whole whenever this runs.
    std::weak_ptr<int> alive = alive_;
    layer_.WhenOutputChosen([this, alive](bool usable) {
        main_.post([this, alive, usable] {
            if (alive.lock())
                outputChosen(usable);
        });
    });
}

void TAudioEngine::outputChosen(bool usable) {
    if (!usable) {
        report(state_, kOutputFailed);
        return;
    }
    outputNotice_ = layer_.OutputNotice();
    if (!outputNotice_.empty() && OnOutputNotice)
        OnOutputNotice(outputNotice_);
}

// --- operations ----------------------------------------------------------------------------

void TAudioEngine::Play(const std::string& name) {
    if (openThread_) {
        report(kEnded, kOpenPending);
        return;
    }
    url_ = name;
    layer_.FreeStream(stream_);
    streamGeneration_ = ++playSerial_;
    startOpening(name);
}

void TAudioEngine::Stop() {
    if (openThread_) {
        workers_.requestStop(openThread_);
        streamGeneration_ = 0;  // the stream being opened is abandoned
    }
    layer_.StopStream(stream_);
    changeState(kStopped);
}

void TAudioEngine::Pause() {
    layer_.PauseStream(stream_);
    changeState(kPaused);
}

void TAudioEngine::Resume() {
    layer_.PlayStream(stream_, false);
    changeState(kPlaying);
}

void TAudioEngine::SetPosition(int milliseconds) {
    const std::int64_t bytes = layer_.SecondsToBytes(stream_, milliseconds / 1000.0);
    layer_.SeekStreamBytes(stream_, bytes);
    // What the tick shows moves at once: a slowed tick comes within a period (not at
    // once: the stream may not report the new position yet).
    if (tickPeriods_ > 1) {
        tickPeriods_ = 1;
        timer_->start(kTickMs);
    }
}

int TAudioEngine::GetPosition() {
    return millisecondsOf(layer_.StreamPositionBytes(stream_));
}

int TAudioEngine::GetLength() {
    // The length taken when the stream started; not read again.
    return millisecondsOf(lengthBytes_);
}

int TAudioEngine::millisecondsOf(std::int64_t bytes) {
    return toMilliseconds(static_cast<float>(layer_.BytesToSeconds(stream_, bytes)));
}

void TAudioEngine::SetVolume(int volume) {
    volume_ = volume;
    layer_.SetStreamVolume(stream_, static_cast<float>(volume) / 100.0f);
}

void TAudioEngine::SetEqualizer(const Gains& gains) {
    gains_ = gains;
    for (int i = 0; i < kBands; ++i) {
        EqualizerBand band;
        if (!layer_.GetEqualizerBand(fxHandles_[i], band))
            continue;  // no stream (yet): the gains wait for the next one
        band.gainDb = static_cast<float>(gains[i]);
        layer_.SetEqualizerBand(fxHandles_[i], band);
    }
}

void TAudioEngine::ApplyEqualizer() {
    SetEqualizer(gains_);
}

const std::string& TAudioEngine::Filter() const {
    if (!filterFinal_) {
        // Format plug-ins of old are the decoder's own formats now.
        const bool settled = DecoderLoader::Shared().settled();
        filter_ = kFilterBase + layer_.ExtraFormatPatterns();
        filterFinal_ = settled;
    }
    return filter_;
}

TTags TAudioEngine::ReadTags(const std::string& fileName) {
    return tagReader_.ReadTags(fileName);
}

// --- opening ------------------------------------------------------------------------------

void TAudioEngine::startOpening(const std::string& name) {
    auto done = std::make_shared<std::latch>(1);
    std::weak_ptr<int> alive = alive_;
    const WorkerRegistry::Id id = workers_.start(
        [this, name, done, alive](std::stop_token stop) -> WorkerRegistry::Completion {
            AudioHandle stream = 0;
            int failure = 0;
            {
                struct CountDown {
                    std::latch& latch;
                    ~CountDown() { latch.count_down(); }
                } countDown{*done};
                stream = openInWorker(name, stop, failure);
            }
            return [this, alive, stream, failure] {
                if (alive.lock())
                    completeOpening(stream, failure);
            };
        });
    if (!id)
        return;  // the program is shutting down
    openThread_ = id;
    openerDone_ = std::move(done);
}

AudioHandle TAudioEngine::openInWorker(const std::string& name, std::stop_token stop,
                                       int& failure) {
    NetFileSize = 0;
    NetBytesReceived = 0;
    // Play waits for this worker, so the count is this stream's for the whole open.
    const std::uint64_t generation = playSerial_;
    // No stream was handed over, so a network failure's detail is what any query of it
    // gives: the handle error, which the controller takes as a network failure.
    failure = static_cast<int>(AudioError::Handle);
    // Every name is tried as a file first, addresses included.
    AudioHandle stream = layer_.OpenFileStream(name);
    if (stream)
        return stream;  // a file always starts, even when Stop came meanwhile
    const int fileError = layer_.LastError();
    Trace("audio", "not a file we can play (" +
                       std::string(AudioErrorName(static_cast<AudioError>(fileError))) +
                       "): " + name);
    // A local file that cannot be played fails now, saying why: there is nothing to
    // connect to, and the user must not be told it is loading.
    if (!IsHttpUrl(name)) {
        failure = fileError;
        return 0;
    }
    // The owner learns about the connection before the first download block arrives,
    // and a Stop before that point leaves nothing to connect.
    const bool told = main_.invoke(
        [this] {
            state_ = kConnecting;
            if (OnStateChange)
                OnStateChange(kConnecting);
        },
        stop);
    if (!told || stop.stop_requested())
        return 0;
    stream = layer_.OpenUrlStream(
        name,
        [this, generation](const std::uint8_t* block, std::size_t length, bool complete) {
            onDownloadBlock(generation, block, length, complete);
        },
        stop);
    if (!stream) {
        Trace("audio",
              "stream failed (" +
                  std::string(AudioErrorName(static_cast<AudioError>(layer_.LastError()))) +
                  "): " + name);
        return 0;
    }
    NetFileSize =
        static_cast<std::uint64_t>(std::max<std::int64_t>(layer_.StreamFileSize(stream), 0));
    if (stop.stop_requested()) {
        // Abandoned: freeing it stops its download, so it caches nothing.
        layer_.FreeStream(stream);
        return 0;
    }
    return stream;
}

void TAudioEngine::onDownloadBlock(std::uint64_t generation, const std::uint8_t* block,
                                   std::size_t length, bool complete) {
    if (!block)
        NetDownloadComplete = complete;
    if (!OnDownload)
        return;
    try {
        OnDownload(block, static_cast<std::uint32_t>(length), generation);
    } catch (...) {
        // The handler's failures are its own; the download goes on.
    }
}

void TAudioEngine::completeOpening(AudioHandle stream, int failure) {
    stream_ = stream;
    if (stream_) {
        startStream();
    } else {
        streamGeneration_ = 0;
        state_ = kOpenFailed;
        report(kOpenFailed, failure);
    }
    openThread_ = 0;
    openerDone_.reset();
}

void TAudioEngine::startStream() {
    const std::int64_t size = layer_.StreamFileSize(stream_);
    lengthBytes_ = layer_.StreamLengthBytes(stream_);
    const auto seconds = static_cast<float>(layer_.BytesToSeconds(stream_, lengthBytes_));
    // An unknown size keeps the old bit rate, and so does an unknown or zero length
    // (a live stream), which would otherwise divide by zero.
    if (size >= 0 && seconds > 0 && std::isfinite(seconds)) {
        const double rate = std::nearbyint(static_cast<double>(size) / (seconds * 125.0) + 0.5);
        bitrate_ = rate >= INT_MAX ? INT_MAX : static_cast<int>(rate);
    }
    for (int i = 0; i < kBands; ++i) {
        fxHandles_[i] = layer_.AddEqualizerBand(stream_, kEffectPriority);
        layer_.SetEqualizerBand(fxHandles_[i],
                                {static_cast<float>(kCentres[i]), kBandwidthSemitones, 0.0f});
    }
    ApplyEqualizer();
    layer_.SetStreamVolume(stream_, static_cast<float>(volume_) / 100.0f);
    layer_.PlayStream(stream_, false);
    std::weak_ptr<int> alive = alive_;
    const std::uint64_t serial = playSerial_;
    layer_.OnStreamEnd(stream_, [this, alive, serial] {
        // On the layer's output thread; the engine outlives its streams' callbacks.
        if (playSerial_ != serial || state_ == kStopped)
            return;
        state_ = kEnded;
        main_.post([this, alive, serial] {
            if (!alive.lock() || playSerial_ != serial || state_ != kEnded)
                return;
            if (OnEnd)
                OnEnd(kEnded);
        });
    });
    changeState(kPlaying);
}

// --- tick and reports ------------------------------------------------------------------

void TAudioEngine::SetTickPeriods(int periods) {
    periods = std::max(periods, 0);
    if (periods == tickPeriods_)
        return;
    // Whatever shows again, or a seek, is brought up to date at once rather than a
    // period later (but not from inside a tick, which is doing just that).
    const bool sooner = tickPeriods_ == 0 || (periods == 1 && !ticking_);
    tickPeriods_ = periods;
    if (periods == 0) {
        timer_->stop();
        return;
    }
    timer_->start(periods * kTickMs);
    if (sooner)
        tick();
}

void TAudioEngine::tick() {
    const int state = state_;
    if (!OnTick || state == kStopped)
        return;
    const int position = GetPosition();
    std::span<const float, kSpectrumBlock> spectrum = silentSpectrum_;
    std::span<const std::int32_t, kSampleBlock> samples = silentWave_;
    if (state == kPlaying) {
        // Twenty times a second: only what someone looks at is worked out.
        if (!SpectrumWanted || SpectrumWanted()) {
            layer_.ReadSpectrum(stream_,
                                std::span<float, kSpectrumBins>(spectrum_.data(), kSpectrumBins));
            spectrum = spectrum_;
        }
        if (SamplesWanted) {
            layer_.ReadRecentSamples(stream_, samples_.data(), kSampleBytes);
            samples = samples_;
        }
    }
    const int length = GetLength();
    ticking_ = true;
    OnTick(state, length, position, spectrum, samples);
    ticking_ = false;
}

void TAudioEngine::changeState(int state) {
    state_ = state;
    if (OnStateChange)
        OnStateChange(state);
}

void TAudioEngine::report(int code, int detail) {
    if (OnError)
        OnError(code, detail);
}

}  // namespace velmo
