/*
 * Runs the audio layer behind numbered handles. OpenOutput builds one Mixer over a device that is
 * either chosen at once or chosen later by a DeferredOutput on another thread. File and URL
 * streams become LayerStreams kept in streams_, and equalizer bands get handles of their own in
 * effects_ that point back to a stream and band. Streams are decoded at rate_, which OpenOutput
 * sets, and PlayStream needs the output opened and started. Every public call leaves the calling
 * thread's last error set, Ok included.
 */
#include "core/audio/AudioLayer.h"

#include <algorithm>
#include <cmath>

#include "core/audio/AudioClock.h"
#include "core/audio/Decoder.h"
#include "core/audio/DecoderLoader.h"
#include "core/audio/FileSource.h"
#include "core/audio/LayerStream.h"
#include "core/audio/Mixer.h"
#include "core/audio/NetDownload.h"
#include "core/audio/NetPlaylist.h"
#include "core/audio/NetSource.h"
#include "core/audio/NullOutput.h"
#include "core/audio/OutputChoice.h"
#include "core/audio/OutputChoiceHold.h"
#include "core/base/Trace.h"

namespace velmo {

namespace {

// The stream must be reached within four downloads: up to three playlists can be followed, and a
// fourth playlist in a row fails with FileFormat.
constexpr int kMaxPlaylistHops = 3;
// The prebuffer setting is a percentage of this much download.
constexpr std::int64_t kPrebufferWindow = 512 * 1024;
// Byte positions here count 16-bit samples in the source's channel layout, whatever the output
// format: a stereo frame is 4 bytes and a mono one 2.
constexpr int kBytesPerSample = 2;

// A download must not wait for half a song before it can start playing.
constexpr Decoder::Limits kNetLimits{128 * 1024, 1'000'000};

// Sets the thread's last error and hands back the failure value, so a call fails with a single
// return.
template <class T>
T fail(AudioError error, T result) {
    SetLastAudioError(error);
    return result;
}

template <class T>
T succeed(T result) {
    SetLastAudioError(AudioError::Ok);
    return result;
}

std::int64_t bytesPerFrame(const Decoder::Info& info) {
    return static_cast<std::int64_t>(info.sourceChannels) * kBytesPerSample;
}

}  // namespace

AudioLayer::AudioLayer(OutputFactory chooseOutput) : chooseOutput_(std::move(chooseOutput)) {}

AudioLayer::AudioLayer(SlowOutputFactory chooseLater) : chooseLater_(std::move(chooseLater)) {}

// Before choosing, the default chooser waits for OutputChoiceHold. When that wait returns false,
// it yields an empty choice, which counts as no usable device.
AudioLayer::AudioLayer()
    : AudioLayer(SlowOutputFactory([](const OutputFormat& format, std::stop_token stop) {
          if (!OutputChoiceHold::WaitUntilReleased(stop))
              return OutputChoice{};
          return ChooseOutput(format, stop);
      })) {}

// CloseOutput does nothing when no output is open, so freeAllStreams also runs for streams opened
// without one.
AudioLayer::~AudioLayer() {
    CloseOutput();
    freeAllStreams();
}

std::uint32_t AudioLayer::InterfaceVersion() const {
    return succeed(kInterfaceVersion);
}

int AudioLayer::LastError() {
    return LastAudioError();
}

// --- output ---------------------------------------------------------------------------

bool AudioLayer::OpenOutput(int device, int rate) {
    std::lock_guard lock(outputMutex_);
    if (mixer_)
        return fail(AudioError::AlreadyInit, false);
    // Both ends pass: 8000 and 192000 are accepted, while 7999 fails with IllegalParam. The output
    // is always stereo.
    if (rate < 8000 || rate > 192000)
        return fail(AudioError::IllegalParam, false);
    const OutputFormat format{rate, 2};
    // The no-sound device is always chosen at once. For a real device with a deferred chooser,
    // OpenOutput succeeds before any device is known, and outputChosen() fills in the device,
    // notice and name later.
    if (device != kNoSoundDevice && chooseLater_) {
        // The choosing thread reports under outputMutex_, so not before this is done.
        outputChosen_ = false;
        chosenDevice_ = nullptr;
        notice_.clear();
        outputName_.clear();
        auto deferred = std::make_unique<DeferredOutput>(
            format, chooseLater_, [this](OutputDevice* chosen, const std::string& notice) {
                outputChosen(chosen, notice);
            });
        rate_ = rate;
        mixer_ = std::make_shared<Mixer>(std::move(deferred), format);
        return succeed(true);
    }
    OutputChoice choice;
    // Without a chooser the device stays empty and the open fails with Driver. No mixer is left
    // behind, so a later OpenOutput may try again.
    if (device == kNoSoundDevice)
        choice.device = std::make_unique<NullOutput>(format, std::make_shared<SteadyAudioClock>());
    else if (chooseOutput_)
        choice = chooseOutput_(format);
    if (!choice.device)
        return fail(AudioError::Driver, false);
    outputChosen_ = true;
    chosenDevice_ = choice.device.get();
    notice_ = choice.notice;
    // The name is read before the device moves into the mixer, and chosenDevice_ keeps only a raw
    // pointer.
    outputName_ = choice.device->name();
    rate_ = rate;
    mixer_ = std::make_shared<Mixer>(std::move(choice.device), format);
    return succeed(true);
}

// The waiting callback is taken out under outputMutex_ and called after the lock is released. This
// lets it call OutputName or WhenOutputChosen without locking that mutex twice. It runs once, and
// receives false when no device was usable.
void AudioLayer::outputChosen(OutputDevice* device, const std::string& notice) {
    std::function<void(bool)> callback;
    {
        std::lock_guard lock(outputMutex_);
        outputChosen_ = true;
        chosenDevice_ = device;
        notice_ = notice;
        outputName_ = device ? device->name() : "";
        callback = std::move(whenChosen_);
        whenChosen_ = nullptr;
    }
    if (device)
        Trace("audio", "output chosen: " + std::string(device->name()));
    if (callback)
        callback(device != nullptr);
}

// Until the choice is made, only one callback waits: a second call replaces the first. After the
// choice, the callback runs at once on the calling thread.
void AudioLayer::WhenOutputChosen(std::function<void(bool usable)> callback) {
    bool usable = false;
    {
        std::lock_guard lock(outputMutex_);
        if (!outputChosen_) {
            whenChosen_ = std::move(callback);
            return;
        }
        usable = chosenDevice_ != nullptr;
    }
    if (callback)
        callback(usable);
}

bool AudioLayer::StartOutput() {
    // mixer() returns a shared copy, so a CloseOutput on another thread cannot destroy the mixer
    // while this call uses it.
    auto m = mixer();
    if (!m)
        return fail(AudioError::Init, false);
    m->setOutputRunning(true);
    return succeed(true);
}

bool AudioLayer::StopOutput() {
    auto m = mixer();
    if (!m)
        return fail(AudioError::Init, false);
    m->setOutputRunning(false);
    return succeed(true);
}

bool AudioLayer::CloseOutput() {
    if (!mixer())
        return fail(AudioError::Init, false);
    // Streams are freed while the mixer still exists, so each one is removed from it and shut down
    // with its thread id.
    freeAllStreams();
    std::shared_ptr<Mixer> closing;
    {
        std::lock_guard lock(outputMutex_);
        closing = std::move(mixer_);
    }
    // This happens outside outputMutex_ because the choosing thread reports through
    // outputChosen(), which takes that lock.
    closing.reset();  // joins the output thread (and the choosing one)
    std::lock_guard lock(outputMutex_);
    outputChosen_ = false;
    chosenDevice_ = nullptr;
    notice_.clear();
    outputName_.clear();
    // A callback still waiting is dropped unanswered.
    whenChosen_ = nullptr;
    return succeed(true);
}

std::string AudioLayer::OutputNotice() const {
    std::lock_guard lock(outputMutex_);
    return notice_;
}

std::string AudioLayer::OutputName() const {
    std::lock_guard lock(outputMutex_);
    return outputName_;
}

std::shared_ptr<Mixer> AudioLayer::mixer() const {
    std::lock_guard lock(outputMutex_);
    return mixer_;
}

std::int64_t AudioLayer::playedFrames() const {
    auto m = mixer();
    return m ? m->playedFrames() : 0;
}

bool AudioLayer::OutputSettled() const {
    auto m = mixer();
    return !m || m->settled();
}

OutputDevice* AudioLayer::Output() {
    std::lock_guard lock(outputMutex_);
    return chosenDevice_;
}

// --- formats and network settings ----------------------------------------------------

std::string AudioLayer::ExtraFormatPatterns() const {
    return succeed(DecoderLoader::Shared().extraFormatPatterns());
}

void AudioLayer::SetFollowNetPlaylists(bool follow) {
    followPlaylists_ = follow;
    SetLastAudioError(AudioError::Ok);
}

void AudioLayer::SetNetPrebuffer(int percent) {
    // For example, 150 becomes 100 and -5 becomes 0.
    prebufferPercent_ = std::clamp(percent, 0, 100);
    SetLastAudioError(AudioError::Ok);
}

void AudioLayer::SetNetTimeout(int milliseconds) {
    // A zero or negative timeout becomes 1 ms.
    timeoutMs_ = std::max(1, milliseconds);
    SetLastAudioError(AudioError::Ok);
}

// --- streams -----------------------------------------------------------------------------

AudioHandle AudioLayer::addStream(std::shared_ptr<LayerStream> stream) {
    const AudioHandle h = streams_.add(std::move(stream));
    // A zero handle means the table could not take the stream.
    return h ? succeed(h) : fail(AudioError::Memory, AudioHandle{0});
}

std::shared_ptr<LayerStream> AudioLayer::findStream(AudioHandle stream) {
    auto s = streams_.find(stream);
    // Callers return at once on a null stream, leaving Handle as the thread's error.
    SetLastAudioError(s ? AudioError::Ok : AudioError::Handle);
    return s;
}

AudioHandle AudioLayer::OpenFileStream(const std::string& path) {
    AudioError error = AudioError::Ok;
    auto source = FileSource::open(path, error);
    if (!source)
        return fail(error, AudioHandle{0});
    // A zero-byte file fails as EmptyFile before any decoder sees it.
    if (source->size() == 0)
        return fail(AudioError::EmptyFile, AudioHandle{0});
    auto decoder = Decoder::open(std::move(source), rate_, Decoder::Limits{}, error);
    if (!decoder)
        return fail(error, AudioHandle{0});
    ++decodersOpened_;
    return addStream(std::make_shared<LayerStream>(std::move(decoder), rate_));
}

AudioHandle AudioLayer::OpenUrlStream(const std::string& url, DownloadCallback onBlock,
                                      std::stop_token cancel) {
    // Anything IsHttpUrl rejects fails with FileOpen without starting a download.
    if (!IsHttpUrl(url))
        return fail(AudioError::FileOpen, AudioHandle{0});
    std::string address = url;
    for (int hop = 0; hop <= kMaxPlaylistHops; ++hop) {
        auto download = std::make_shared<NetDownload>(address, timeoutMs_.load(), onBlock);
        // Cancelling aborts the current download, at once if the token is already stopped. The
        // callback is unregistered when this iteration ends, so a cancel that comes after the
        // handle is returned no longer reaches the download.
        std::stop_callback cancelDownload(cancel, [download] { download->abort(); });
        download->waitForStart();
        if (cancel.stop_requested())
            return fail(AudioError::Aborted, AudioHandle{0});
        // Only a failure before the first byte ends the open here; a download that broke later
        // still goes to the decoder.
        if (download->failed() && download->received() == 0)
            return fail(download->error(), AudioHandle{0});
        // With following off, a playlist body goes to the decoder like any other download.
        if (followPlaylists_ && download->isPlaylist()) {
            download->waitForEnd();
            if (cancel.stop_requested())
                return fail(AudioError::Aborted, AudioHandle{0});
            auto entry = FirstPlaylistEntry(download->body(), download->effectiveUrl());
            if (!entry)
                return fail(AudioError::FileFormat, AudioHandle{0});
            Trace("audio", "playlist " + address + " -> " + *entry);
            address = *entry;
            continue;
        }
        auto source = std::make_unique<NetSource>(download);
        // This pointer is used only after the decoder has opened, because the source moves into
        // it.
        NetSource* netSource = source.get();
        AudioError error = AudioError::Ok;
        auto decoder = Decoder::open(std::move(source), rate_, kNetLimits, error);
        if (cancel.stop_requested())
            return fail(AudioError::Aborted, AudioHandle{0});
        if (!decoder) {
            // A download that failed with its own error explains the decoder's failure: a Timeout
            // is reported rather than the decoder's code.
            const bool lost = download->failed() && download->error() != AudioError::Ok;
            return fail(lost ? download->error() : error, AudioHandle{0});
        }
        const std::int64_t length = download->contentLength();
        // At 50% the wait is 262144 bytes, or 100000 for a 100000-byte body. An unknown (negative)
        // length leaves the window as it is, and 0% skips the wait.
        std::int64_t wanted = kPrebufferWindow * prebufferPercent_ / 100;
        if (length >= 0)
            wanted = std::min(wanted, length);
        if (wanted > 0)
            download->waitForBytes(wanted - 1);
        netSource->startPlaying();
        ++decodersOpened_;
        return addStream(std::make_shared<LayerStream>(std::move(decoder), rate_));
    }
    return fail(AudioError::FileFormat, AudioHandle{0});
}

bool AudioLayer::FreeStream(AudioHandle stream) {
    // The handle is removed first, so other calls already see it gone. Its equalizer handles go
    // next, then the mixer drops the stream before it is shut down. Without an output, the
    // shutdown gets a default thread id.
    auto s = streams_.remove(stream);
    if (!s)
        return fail(AudioError::Handle, false);
    for (AudioHandle effect : s->takeEffectHandles())
        effects_.remove(effect);
    auto m = mixer();
    if (m) {
        m->remove(s.get());
        m->streamDiscarded(s.get());
    }
    s->shutdown(m ? m->threadId() : std::thread::id{});
    return succeed(true);
}

void AudioLayer::freeAllStreams() {
    // Each stream goes through FreeStream, so its effect handles are released too.
    for (AudioHandle h : streams_.handles())
        FreeStream(h);
}

bool AudioLayer::SetStreamRange(AudioHandle stream, double startSeconds, double endSeconds) {
    auto s = findStream(stream);
    if (!s)
        return false;
    const double duration = s->info().durationSeconds;
    // The test !(x >= 0) also rejects NaN. A start beyond a known duration fails: for a 180 s
    // stream, a start of 200 fails. An unknown (negative) duration leaves the check to setRange.
    if (!(startSeconds >= 0) || (duration >= 0 && startSeconds > duration))
        return fail(AudioError::Position, false);
    if (!s->setRange(startSeconds, endSeconds))
        return fail(AudioError::Position, false);
    return succeed(true);
}

AudioHandle AudioLayer::ContinueStream(AudioHandle stream, double endSeconds) {
    auto s = findStream(stream);
    if (!s)
        return 0;
    // Only a stream that has a range end, and is not a download, can be continued.
    if (s->rangeEnd() < 0 || s->downloads())
        return fail(AudioError::NotAvailable, AudioHandle{0});
    return addStream(std::make_shared<LayerStream>(*s, endSeconds));
}

bool AudioLayer::ChainStream(AudioHandle stream, AudioHandle next) {
    auto s = findStream(stream);
    if (!s)
        return false;
    std::shared_ptr<LayerStream> n;
    // A zero `next` clears the successor. A stream cannot be followed by itself or by a stream
    // that is already playing.
    if (next) {
        n = findStream(next);
        if (!n)
            return false;
        if (n == s || n->run() == LayerStream::Run::Playing)
            return fail(AudioError::IllegalParam, false);
    }
    s->setSuccessor(std::move(n));
    return succeed(true);
}

std::int64_t AudioLayer::StreamFileSize(AudioHandle stream) {
    auto s = findStream(stream);
    return s ? s->announcedSize() : -1;
}

std::int64_t AudioLayer::StreamLengthBytes(AudioHandle stream) {
    auto s = findStream(stream);
    if (!s)
        return -1;
    const Decoder::Info& info = s->info();
    const double seconds = s->lengthSeconds();
    if (seconds < 0)
        return fail(AudioError::NotAvailable, std::int64_t{-1});
    // At 44100 Hz stereo, 180 s is 7938000 frames, or 31752000 bytes.
    return std::llround(seconds * info.sourceRate) * bytesPerFrame(info);
}

double AudioLayer::BytesToSeconds(AudioHandle stream, std::int64_t bytes) {
    auto s = findStream(stream);
    if (!s)
        return -1;
    if (bytes < 0)
        return fail(AudioError::IllegalParam, -1.0);
    const Decoder::Info& info = s->info();
    return static_cast<double>(bytes) / static_cast<double>(info.sourceRate * bytesPerFrame(info));
}

std::int64_t AudioLayer::SecondsToBytes(AudioHandle stream, double seconds) {
    auto s = findStream(stream);
    if (!s)
        return -1;
    if (!(seconds >= 0))
        return fail(AudioError::IllegalParam, std::int64_t{-1});
    const Decoder::Info& info = s->info();
    // The value is truncated to whole frames first, so at 44100 Hz stereo, 1.5 s gives 66150
    // frames, or 264600 bytes.
    return static_cast<std::int64_t>(seconds * info.sourceRate) * bytesPerFrame(info);
}

std::int64_t AudioLayer::StreamPositionBytes(AudioHandle stream) {
    auto s = findStream(stream);
    if (!s)
        return -1;
    const std::int64_t frame = s->heardFrame(playedFrames());
    const Decoder::Info& info = s->info();
    // Output frames are scaled to the source rate, multiplying before dividing. For example, 48000
    // frames at a 48000 Hz output from a 44100 Hz stereo source give 176400 bytes.
    return frame * info.sourceRate / s->outputRate() * bytesPerFrame(info);
}

bool AudioLayer::SeekStreamBytes(AudioHandle stream, std::int64_t bytes) {
    auto s = findStream(stream);
    if (!s)
        return false;
    const Decoder::Info& info = s->info();
    if (bytes < 0)
        return fail(AudioError::Position, false);
    // The byte count is floored to whole frames, so 6 bytes of a stereo stream seek to frame 1.
    const double seconds =
        static_cast<double>(bytes / bytesPerFrame(info)) / static_cast<double>(info.sourceRate);
    if (const double length = s->lengthSeconds(); length >= 0 && seconds > length)
        return fail(AudioError::Position, false);
    if (!s->seek(seconds))
        return fail(AudioError::Position, false);
    if (auto m = mixer())
        m->streamDiscarded(s.get());
    return succeed(true);
}

bool AudioLayer::SetStreamGain(AudioHandle stream, float gain) {
    auto s = findStream(stream);
    if (!s)
        return false;
    // This layer sets no upper bound on gain, unlike volume, which it caps at 1.
    if (!(gain >= 0) || !std::isfinite(gain))
        return fail(AudioError::IllegalParam, false);
    s->setGain(gain);
    return succeed(true);
}

bool AudioLayer::StreamPlaying(AudioHandle stream) {
    auto s = findStream(stream);
    return s && s->run() == LayerStream::Run::Playing;
}

bool AudioLayer::PlayStream(AudioHandle stream, bool restart) {
    auto s = findStream(stream);
    if (!s)
        return false;
    auto m = mixer();
    if (!m)
        return fail(AudioError::Init, false);
    // The output must be open (otherwise Init) and started (otherwise Start).
    if (!m->outputRunning())
        return fail(AudioError::Start, false);
    s->play(restart);
    m->add(s);
    if (restart)
        m->streamDiscarded(s.get());
    m->streamStarted();
    return succeed(true);
}

bool AudioLayer::PauseStream(AudioHandle stream) {
    auto s = findStream(stream);
    if (!s)
        return false;
    // Pausing works without an open output.
    s->pause();
    if (auto m = mixer())
        m->streamPaused();
    return succeed(true);
}

bool AudioLayer::StopStream(AudioHandle stream) {
    auto s = findStream(stream);
    if (!s)
        return false;
    s->stop();
    if (auto m = mixer())
        m->streamDiscarded(s.get());
    return succeed(true);
}

bool AudioLayer::SetStreamVolume(AudioHandle stream, float volume) {
    auto s = findStream(stream);
    if (!s)
        return false;
    if (!(volume >= 0))
        return fail(AudioError::IllegalParam, false);
    s->setVolume(std::min(volume, 1.0f));
    return succeed(true);
}

AudioHandle AudioLayer::AddEqualizerBand(AudioHandle stream, int /*priority*/) {
    // Peaking bands are linear filters: their order does not change the sound, so the
    // priority has nothing to decide.
    auto s = findStream(stream);
    if (!s)
        return 0;
    const int band = s->addBand();
    // The effect handle records the stream handle and the band index. noteEffectHandle lets
    // FreeStream release it together with the stream.
    const AudioHandle effect = effects_.add(std::make_shared<EffectRef>(EffectRef{stream, band}));
    if (!effect)
        return fail(AudioError::Memory, AudioHandle{0});
    s->noteEffectHandle(effect);
    return succeed(effect);
}

bool AudioLayer::SetEqualizerBand(AudioHandle effect, const EqualizerBand& band) {
    auto ref = effects_.find(effect);
    auto s = ref ? streams_.find(ref->stream) : nullptr;
    // An unknown effect, or one whose stream is gone, fails with Handle.
    if (!s || !s->setBand(ref->band, band))
        return fail(AudioError::Handle, false);
    return succeed(true);
}

bool AudioLayer::GetEqualizerBand(AudioHandle effect, EqualizerBand& band) {
    auto ref = effects_.find(effect);
    auto s = ref ? streams_.find(ref->stream) : nullptr;
    if (!s || !s->band(ref->band, band))
        return fail(AudioError::Handle, false);
    return succeed(true);
}

AudioHandle AudioLayer::OnStreamEnd(AudioHandle stream, std::function<void()> callback) {
    auto s = findStream(stream);
    if (!s)
        return 0;
    s->addEndCallback(std::move(callback));
    // HandleKind::Sync fills the top two bits and a 30-bit serial the rest. When nextSync_ reaches
    // 0x40000000, the masked serial is 0, and 1 is used instead.
    const std::uint32_t serial = nextSync_++ & 0x3FFFFFFF;
    return succeed((static_cast<std::uint32_t>(HandleKind::Sync) << 30) | (serial ? serial : 1));
}

bool AudioLayer::OnStreamNearEnd(AudioHandle stream, double seconds,
                                 std::function<void()> callback) {
    auto s = findStream(stream);
    if (!s)
        return false;
    if (s->lengthSeconds() < 0)
        return fail(AudioError::NotAvailable, false);
    // A negative lead time counts as 0.
    s->onNearEnd(std::max(seconds, 0.0), std::move(callback));
    return succeed(true);
}

bool AudioLayer::ReadSpectrum(AudioHandle stream, std::span<float, kSpectrumBins> bins) {
    auto s = findStream(stream);
    if (!s)
        return false;
    s->spectrum(playedFrames(), bins);
    return succeed(true);
}

int AudioLayer::ReadRecentSamples(AudioHandle stream, void* buffer, int bytes) {
    auto s = findStream(stream);
    if (!s)
        return -1;
    if (!buffer || bytes < 0)
        return fail(AudioError::IllegalParam, -1);
    // The size is rounded down to whole stereo frames: 10 bytes give 2 frames, which is 4 samples,
    // and 8 is returned.
    const auto samples = static_cast<std::size_t>(bytes / 4 * 2);  // whole stereo frames
    s->pcm16(playedFrames(), std::span(static_cast<std::int16_t*>(buffer), samples));
    return succeed(static_cast<int>(samples * 2));
}

}  // namespace velmo
