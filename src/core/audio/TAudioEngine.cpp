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
    waitForWorkers();
    // The owner is being torn down: stop without reporting back to it.
    layer_.StopStream(stream_);
    layer_.FreeStream(upcoming_.stream);
    state_ = kStopped;
    layer_.StopOutput();
    layer_.CloseOutput();
}

void TAudioEngine::waitForWorkers() {
    // Opening workers use this object until their bodies return: stop them and wait.
    if (openThread_) {
        workers_.requestStop(openThread_);
        openerDone_->wait();
    }
    for (auto& [id, done] : aheadWorkers_) {
        workers_.requestStop(id);
        done->wait();
    }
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

void TAudioEngine::Play(const std::string& name, const PlayRequest& request) {
    if (openThread_ || adoptPending_) {
        report(kEnded, kOpenPending);
        return;
    }
    if (upcomingMatches(name, request)) {
        if (upcoming_.stream &&
            (!upcoming_.continuation || layer_.StreamPlaying(upcoming_.stream))) {
            adoptUpcoming(name, request);
            return;
        }
        if (upcoming_.worker) {
            // Being opened ahead already: that open becomes this one.
            url_ = name;
            request_ = request;
            layer_.FreeStream(stream_);
            streamGeneration_ = ++playSerial_;
            openThread_ = upcoming_.worker;
            openerDone_ = upcoming_.done;
            promotedToken_ = upcomingToken_;
            upcoming_ = Upcoming();
            ++upcomingToken_;
            return;
        }
    }
    dropUpcoming();
    url_ = name;
    request_ = request;
    layer_.FreeStream(stream_);
    streamGeneration_ = ++playSerial_;
    startOpening(name, request);
}

void TAudioEngine::Stop() {
    if (openThread_) {
        workers_.requestStop(openThread_);
        streamGeneration_ = 0;  // the stream being opened is abandoned
    }
    layer_.StopStream(stream_);
    // The track opened ahead may already play on after this one: a Play of it that
    // follows at once (the next track) takes it over, anything else drops it.
    if (upcoming_.stream || upcoming_.worker) {
        std::weak_ptr<int> alive = alive_;
        main_.post([this, alive, token = upcomingToken_] {
            if (alive.lock() && token == upcomingToken_)
                dropUpcoming();
        });
    }
    changeState(kStopped);
}

void TAudioEngine::Pause() {
    layer_.PauseStream(stream_);
    // In the moment between a track's last frame and its end being heard, the next one
    // already plays on after it; it pauses with it.
    if (upcomingPlays()) {
        layer_.PauseStream(upcoming_.stream);
        upcomingPaused_ = true;
    }
    changeState(kPaused);
}

void TAudioEngine::Resume() {
    layer_.PlayStream(stream_, false);
    if (upcomingPaused_ && upcoming_.stream)
        layer_.PlayStream(upcoming_.stream, false);
    upcomingPaused_ = false;
    changeState(kPlaying);
}

bool TAudioEngine::upcomingPlays() {
    return upcoming_.stream && layer_.StreamPlaying(upcoming_.stream);
}

void TAudioEngine::SetPosition(int milliseconds) {
    // The track has been played to its end and the next one goes on after it: there is
    // nothing left of it to move in.
    if (upcomingPlays())
        return;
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
    if (upcoming_.stream)
        layer_.SetStreamVolume(upcoming_.stream, static_cast<float>(volume) / 100.0f);
}

void TAudioEngine::SetEqualizer(const Gains& gains) {
    gains_ = gains;
    for (const auto* fx : {&fxHandles_, &upcoming_.fx}) {
        for (int i = 0; i < kBands; ++i) {
            EqualizerBand band;
            if (!layer_.GetEqualizerBand((*fx)[i], band))
                continue;  // no stream (yet): the gains wait for the next one
            band.gainDb = static_cast<float>(gains[i]);
            layer_.SetEqualizerBand((*fx)[i], band);
        }
    }
}

void TAudioEngine::SetReplayGain(ReplayGainMode mode, double preampDb) {
    request_.gainMode = mode;
    request_.preampDb = preampDb;
    layer_.SetStreamGain(stream_, gainFactor(gain_, request_));
    upcoming_.request.gainMode = mode;
    upcoming_.request.preampDb = preampDb;
    if (upcoming_.stream)
        layer_.SetStreamGain(upcoming_.stream, gainFactor(upcoming_.gain, upcoming_.request));
}

float TAudioEngine::gainFactor(const TrackGain& gain, const PlayRequest& request) const {
    return static_cast<float>(ReplayGainFactor(gain.values, request.gainMode,
                                               gain.albumContext || request.albumContext,
                                               request.preampDb));
}

void TAudioEngine::ApplyEqualizer() {
    SetEqualizer(gains_);
}

const std::string& TAudioEngine::Filter() const {
    if (!filterFinal_) {
        // Format plug-ins of old are the decoder's own formats now; cue sheets become the
        // tracks they describe.
        const bool settled = DecoderLoader::Shared().settled();
        filter_ = kFilterBase + layer_.ExtraFormatPatterns() + kCueSheetPattern;
        filterFinal_ = settled;
    }
    return filter_;
}

TTags TAudioEngine::ReadTags(const std::string& fileName) {
    return tagReader_.ReadTags(fileName);
}

// --- opening ------------------------------------------------------------------------------

void TAudioEngine::startOpening(const std::string& name, const PlayRequest& request) {
    auto done = std::make_shared<std::latch>(1);
    const WorkerRegistry::Id id = startWorker(name, request, done, false);
    if (!id)
        return;  // the program is shutting down
    openThread_ = id;
    openerDone_ = std::move(done);
}

WorkerRegistry::Id TAudioEngine::startWorker(const std::string& name, const PlayRequest& request,
                                             std::shared_ptr<std::latch> done, bool ahead) {
    std::weak_ptr<int> alive = alive_;
    const std::uint64_t token = upcomingToken_;
    return workers_.start([this, name, request, done, alive, ahead,
                           token](std::stop_token stop) -> WorkerRegistry::Completion {
        Opened opened;
        {
            struct CountDown {
                std::latch& latch;
                ~CountDown() { latch.count_down(); }
            } countDown{*done};
            if (ahead) {
                // Only a local file is opened ahead; it must not touch what the playing
                // stream's download shares with its cache.
                opened.stream = layer_.OpenFileStream(name);
                if (opened.stream && !prepareLocal(opened.stream, name, request, opened.gain)) {
                    layer_.FreeStream(opened.stream);
                    opened.stream = 0;
                }
            } else {
                opened = openInWorker(name, request, stop);
            }
        }
        return [this, alive, opened, ahead, token] {
            if (!alive.lock())
                return;
            if (ahead)
                completeUpcoming(token, opened);
            else
                completeOpening(opened);
        };
    });
}

TAudioEngine::Opened TAudioEngine::openInWorker(const std::string& name, const PlayRequest& request,
                                                std::stop_token stop) {
    Opened opened;
    NetFileSize = 0;
    NetBytesReceived = 0;
    // Play waits for this worker, so the count is this stream's for the whole open.
    const std::uint64_t generation = playSerial_;
    // No stream was handed over, so a network failure's detail is what any query of it
    // gives: the handle error, which the controller takes as a network failure.
    opened.failure = static_cast<int>(AudioError::Handle);
    // Every name is tried as a file first, addresses included.
    AudioHandle stream = layer_.OpenFileStream(name);
    if (stream) {
        // A file always starts, even when Stop came meanwhile.
        if (!prepareLocal(stream, name, request, opened.gain)) {
            layer_.FreeStream(stream);
            opened.failure = static_cast<int>(AudioError::Position);
            return opened;
        }
        opened.stream = stream;
        return opened;
    }
    const int fileError = layer_.LastError();
    Trace("audio", "not a file we can play (" +
                       std::string(AudioErrorName(static_cast<AudioError>(fileError))) +
                       "): " + name);
    // A local file that cannot be played fails now, saying why: there is nothing to
    // connect to, and the user must not be told it is loading.
    if (!IsHttpUrl(name)) {
        opened.failure = fileError;
        return opened;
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
        return opened;
    // A network stream starts from its beginning, whole and as loud as it comes.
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
        return opened;
    }
    NetFileSize =
        static_cast<std::uint64_t>(std::max<std::int64_t>(layer_.StreamFileSize(stream), 0));
    if (stop.stop_requested()) {
        // Abandoned: freeing it stops its download, so it caches nothing.
        layer_.FreeStream(stream);
        return opened;
    }
    opened.stream = stream;
    return opened;
}

bool TAudioEngine::prepareLocal(AudioHandle stream, const std::string& name,
                                const PlayRequest& request, TrackGain& gain) {
    if (request.hasRange() &&
        !layer_.SetStreamRange(stream, request.rangeStart, request.rangeEnd)) {
        Trace("audio", "the track's part cannot be reached: " + name);
        return false;
    }
    // Where an earlier run stopped; a place past the end plays from the start.
    if (request.startAtMs > 0)
        layer_.SeekStreamBytes(stream, layer_.SecondsToBytes(stream, request.startAtMs / 1000.0));
    // The tags are read whatever the mode, so that turning the correction on applies to
    // the track playing at once.
    std::string album;
    gain.values = tagReader_.ReadReplayGain(name, &album);
    gain.albumContext = false;
    if (request.gainMode == ReplayGainMode::Album && !request.albumContext && !album.empty() &&
        !gain.values.empty()) {
        for (const std::string& neighbour : request.albumNeighbours) {
            if (tagReader_.ReadAlbum(neighbour) == album) {
                gain.albumContext = true;
                break;
            }
        }
    }
    return true;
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

void TAudioEngine::completeOpening(const Opened& opened) {
    stream_ = opened.stream;
    gain_ = opened.gain;
    if (stream_) {
        startStream();
    } else {
        streamGeneration_ = 0;
        state_ = kOpenFailed;
        report(kOpenFailed, opened.failure);
    }
    openThread_ = 0;
    openerDone_.reset();
}

void TAudioEngine::takeLengthAndBitrate() {
    const std::int64_t size = layer_.StreamFileSize(stream_);
    lengthBytes_ = layer_.StreamLengthBytes(stream_);
    // A track of a cue sheet has a part of its file's bytes: the whole file's rate.
    const double wholeSeconds =
        request_.hasRange() ? -1 : layer_.BytesToSeconds(stream_, lengthBytes_);
    const auto seconds = static_cast<float>(wholeSeconds);
    // An unknown size keeps the old bit rate, and so does an unknown or zero length
    // (a live stream), which would otherwise divide by zero.
    if (size >= 0 && seconds > 0 && std::isfinite(seconds)) {
        const double rate = std::nearbyint(static_cast<double>(size) / (seconds * 125.0) + 0.5);
        bitrate_ = rate >= INT_MAX ? INT_MAX : static_cast<int>(rate);
    }
}

void TAudioEngine::addBands(AudioHandle stream, std::array<AudioHandle, kBands>& fx) {
    for (int i = 0; i < kBands; ++i) {
        fx[i] = layer_.AddEqualizerBand(stream, kEffectPriority);
        layer_.SetEqualizerBand(fx[i],
                                {static_cast<float>(kCentres[i]), kBandwidthSemitones, 0.0f});
    }
}

void TAudioEngine::startStream() {
    takeLengthAndBitrate();
    addBands(stream_, fxHandles_);
    ApplyEqualizer();
    layer_.SetStreamVolume(stream_, static_cast<float>(volume_) / 100.0f);
    layer_.SetStreamGain(stream_, gainFactor(gain_, request_));
    layer_.PlayStream(stream_, false);
    watchStream(playSerial_);
    changeState(kPlaying);
}

void TAudioEngine::watchStream(std::uint64_t serial) {
    std::weak_ptr<int> alive = alive_;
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
    if (!UpcomingTrack)
        return;
    layer_.OnStreamNearEnd(stream_, kLookAheadSeconds, [this, alive, serial] {
        main_.post([this, alive, serial] {
            if (alive.lock())
                lookAhead(serial);
        });
    });
}

// --- the next track, opened ahead ---------------------------------------------------------

void TAudioEngine::lookAhead(std::uint64_t serial) {
    if (serial != playSerial_ || openThread_ || adoptPending_ || state_ == kStopped)
        return;
    nearEndSerial_ = serial;
    // Too late to change what follows: it plays already.
    if (upcomingPlays())
        return;
    std::string name;
    PlayRequest request;
    if (!UpcomingTrack || !UpcomingTrack(name, request) || name.empty() || IsHttpUrl(name)) {
        dropUpcoming();
        return;
    }
    if (upcomingMatches(name, request)) {
        upcoming_.request = request;
        if (upcoming_.stream)
            layer_.SetStreamGain(upcoming_.stream, gainFactor(upcoming_.gain, request));
        return;
    }
    dropUpcoming();
    prepareUpcoming(name, request);
}

void TAudioEngine::UpcomingChanged() {
    if (nearEndSerial_ == playSerial_ && nearEndSerial_ != 0)
        lookAhead(nearEndSerial_);
}

bool TAudioEngine::upcomingMatches(const std::string& name, const PlayRequest& request) const {
    return (upcoming_.stream || upcoming_.worker) && upcoming_.name == name &&
           upcoming_.request.samePart(request);
}

void TAudioEngine::prepareUpcoming(const std::string& name, const PlayRequest& request) {
    ++upcomingToken_;
    upcoming_ = Upcoming();
    upcoming_.name = name;
    upcoming_.request = request;
    // The next track of the same file goes on with the playing stream's decoder.
    if (name == url_ && request_.rangeEnd >= 0 && request.rangeStart == request_.rangeEnd &&
        request.startAtMs == 0) {
        if (const AudioHandle next = layer_.ContinueStream(stream_, request.rangeEnd)) {
            Opened opened;
            opened.stream = next;
            opened.gain = {gain_.values, gain_.albumContext};
            upcoming_.continuation = true;
            completeUpcoming(upcomingToken_, opened);
            return;
        }
    }
    auto done = std::make_shared<std::latch>(1);
    const WorkerRegistry::Id id = startWorker(name, request, done, true);
    if (!id) {
        upcoming_ = Upcoming();
        return;
    }
    upcoming_.worker = id;
    upcoming_.done = done;
    aheadWorkers_.emplace_back(id, std::move(done));
}

void TAudioEngine::completeUpcoming(std::uint64_t token, const Opened& opened) {
    std::erase_if(aheadWorkers_, [](const auto& worker) { return worker.second->try_wait(); });
    if (token == promotedToken_ && openThread_) {
        // Play asked for this track while it was being opened.
        completeOpening(opened);
        return;
    }
    if (token != upcomingToken_) {
        layer_.FreeStream(opened.stream);  // dropped meanwhile
        return;
    }
    upcoming_.worker = 0;
    upcoming_.done.reset();
    if (!opened.stream)
        return;  // it will fail again, and say why, when it is played
    upcoming_.stream = opened.stream;
    upcoming_.gain = opened.gain;
    addBands(upcoming_.stream, upcoming_.fx);
    SetEqualizer(gains_);
    layer_.SetStreamVolume(upcoming_.stream, static_cast<float>(volume_) / 100.0f);
    layer_.SetStreamGain(upcoming_.stream, gainFactor(upcoming_.gain, upcoming_.request));
    if (!layer_.ChainStream(stream_, upcoming_.stream))
        dropUpcoming();
}

void TAudioEngine::dropUpcoming() {
    if (upcoming_.worker)
        workers_.requestStop(upcoming_.worker);
    if (upcoming_.stream) {
        layer_.ChainStream(stream_, 0);
        layer_.FreeStream(upcoming_.stream);
    }
    if (upcoming_.worker || upcoming_.stream)
        ++upcomingToken_;
    upcoming_ = Upcoming();
    upcomingPaused_ = false;
}

void TAudioEngine::adoptUpcoming(const std::string& name, const PlayRequest& request) {
    const bool playing = layer_.StreamPlaying(upcoming_.stream);
    const AudioHandle previous = stream_;
    url_ = name;
    request_ = request;
    stream_ = upcoming_.stream;
    fxHandles_ = upcoming_.fx;
    gain_ = upcoming_.gain;
    upcoming_ = Upcoming();
    ++upcomingToken_;
    if (!playing)
        layer_.ChainStream(previous, 0);
    layer_.FreeStream(previous);
    streamGeneration_ = ++playSerial_;
    adoptPending_ = true;
    // Reported as an open's completion is: after the owner's present step.
    std::weak_ptr<int> alive = alive_;
    main_.post([this, alive, serial = playSerial_.load()] {
        if (alive.lock())
            startAdopted(serial);
    });
}

void TAudioEngine::startAdopted(std::uint64_t serial) {
    adoptPending_ = false;
    if (serial != playSerial_)
        return;
    takeLengthAndBitrate();
    ApplyEqualizer();
    layer_.SetStreamVolume(stream_, static_cast<float>(volume_) / 100.0f);
    layer_.SetStreamGain(stream_, gainFactor(gain_, request_));
    // Taken before its turn (the user skipped): it starts now. A stream that already
    // plays on after the last track just carries on.
    if (!layer_.StreamPlaying(stream_))
        layer_.PlayStream(stream_, false);
    watchStream(serial);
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
