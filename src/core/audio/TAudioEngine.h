#pragma once
// The player's one playback object. It opens a file or a network stream on a worker,
// plays it through the audio layer with a ten-band equalizer and the user's volume, and
// reports to its owner through five callbacks: state changes, the end of a track, a
// 50 ms tick with position, length and spectrum, the blocks of a network download, and
// errors as (code, detail) pairs. It also reads tags for the playlist.
//
// A name that is no network address and does not open as a file fails at once, with the
// layer's reason as the detail (no such file, not a file, empty, not audio); only a
// network address goes on to connect, and its failure keeps the detail 5 that the player
// retries on.
//
// Play may ask for a part of a file (a track of a cue sheet), a place to begin, and the
// tags' loudness correction (PlayRequest). A few seconds before a track ends the engine
// asks its owner what comes next (UpcomingTrack); a local file is then opened ahead (the
// next track of the same file is not opened at all: its stream goes on with the same
// decoder) and follows the track on the next frame. The reports are the same as ever:
// the end when the listener hears it, then, when the owner plays that very track, its
// start. The stream opened ahead is taken instead of opening the track again; anything
// else the owner plays replaces it.
//
// Every operation and every callback but OnDownload belongs to the main thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <latch>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/audio/AudioLayer.h"
#include "core/audio/AudioTagReader.h"
#include "core/audio/PlayRequest.h"
#include "core/base/MainThread.h"
#include "core/base/Tags.h"
#include "core/base/Timer.h"
#include "core/base/Workers.h"

namespace velmo {

class TAudioEngine final : public TagReader {
  public:
    // Engine states; the player controller compares these numbers.
    static constexpr int kStopped = 1001;
    static constexpr int kPlaying = 1002;
    static constexpr int kPaused = 1003;
    static constexpr int kEnded = 1004;
    static constexpr int kConnecting = 1005;
    static constexpr int kOpenFailed = 1006;

    // Error details of OnError besides the layer's codes.
    static constexpr int kWrongLayerVersion = -1;  // with code kEnded
    static constexpr int kOutputFailed = -2;       // with the state as code
    static constexpr int kOpenPending = -3;        // with code kEnded

    static constexpr int kTickMs = 50;
    static constexpr int kBands = 10;
    static constexpr std::size_t kSpectrumBlock = 522;
    static constexpr std::size_t kSampleBlock = 2049;
    static constexpr std::array<int, kBands> kCentres = {80,   170,  310,   600,   1000,
                                                         3000, 6000, 10000, 12000, 14000};
    static constexpr float kBandwidthSemitones = 5.0f;
    // How long before a track's end the next one is asked for and opened.
    static constexpr double kLookAheadSeconds = 5.0;
    // The open-file dialog's filter before the decoder's extra formats, and after them.
    static constexpr const char* kFilterBase =
        "所有音乐|*.mp1;*.mp2;*.mp3;*.wav;*.ogg;*.mod;*.s3m;*.it;*.umx;*.mo3;*.mtm;*.xm;*.aif";
    static constexpr const char* kCueSheetPattern = ";*.cue";

    using Gains = std::array<int, kBands>;
    using StateHandler = std::function<void(int state)>;
    using EndHandler = std::function<void(int code)>;
    using TickHandler = std::function<void(int state, int lengthMs, int positionMs,
                                           std::span<const float, kSpectrumBlock> spectrum,
                                           std::span<const std::int32_t, kSampleBlock> samples)>;
    // (buffer, length, generation): buffer is null once at the end of a download that
    // delivered anything; generation names the stream the block belongs to (see
    // StreamGeneration). Runs on the download thread and must not wait for the main
    // thread (post to it instead): freeing a stream waits for its download thread.
    using DownloadHandler =
        std::function<void(const void* buffer, std::uint32_t length, std::uint64_t generation)>;
    using ErrorHandler = std::function<void(int code, int detail)>;

    TAudioEngine(AudioLayer& layer, MainThread& main, WorkerRegistry& workers,
                 TimerFactory& timers);
    ~TAudioEngine() override;
    TAudioEngine(const TAudioEngine&) = delete;
    TAudioEngine& operator=(const TAudioEngine&) = delete;

    void Play(const std::string& name) { Play(name, PlayRequest()); }
    void Play(const std::string& name, const PlayRequest& request);
    void Stop();
    void Pause();
    void Resume();
    void SetPosition(int milliseconds);
    int GetPosition();
    int GetLength();
    void SetVolume(int volume);
    void SetEqualizer(const Gains& gains);
    void ApplyEqualizer();
    // Any thread.
    TTags ReadTags(const std::string& fileName) override;
    // The loudness correction of the playing track (and of the one opened ahead) follows
    // a new mode or pre-amp at once.
    void SetReplayGain(ReplayGainMode mode, double preampDb);
    // What UpcomingTrack answers may have changed (the play mode, the list): asked again
    // when the track is already near its end.
    void UpcomingChanged();

    int State() const { return state_; }
    // The tick comes every `periods` times kTickMs; 0 stops it while nothing it drives
    // can be seen. Coming back from 0, or to every period from a slower pace, ticks at
    // once, so that what shows again is current; a seek brings a slowed tick back to one
    // period.
    void SetTickPeriods(int periods);
    int TickPeriods() const { return tickPeriods_; }
    // Any thread. The generation of the stream being opened or played: each Play gives
    // its stream a new one; 0 once a pending open was abandoned or failed. A download
    // whose generation this no longer answers belongs to a stream that is gone.
    std::uint64_t StreamGeneration() const { return streamGeneration_; }
    int Bitrate() const { return bitrate_; }
    // The open-file filter: the fixed text, the decoder's extra formats and cue sheets
    // (which the owner turns into their tracks; Play cannot play one). Worked out when
    // first asked, never at start (the decoder loads after the first paint); until the
    // decoder has loaded it lists every format the decoder may accept.
    const std::string& Filter() const;
    const std::string& Url() const { return url_; }
    // A sentence for the status line when playback has no sound (no sound server), else "";
    // "" until the output's device is chosen, which OnOutputNotice tells.
    const std::string& OutputNotice() const { return outputNotice_; }

    StateHandler OnStateChange;
    EndHandler OnEnd;
    TickHandler OnTick;
    // Asked by every tick that plays: whether anyone draws the spectrum now (the main
    // window shows it only while it is visible). When not, the tick hands out the silent
    // block and leaves the analysis undone. Unset means always.
    std::function<bool()> SpectrumWanted;
    // Whether the owner reads the sample block at all; one that does not spares the tick
    // converting it and gets the silent block.
    bool SamplesWanted = true;
    DownloadHandler OnDownload;
    ErrorHandler OnError;
    // Asked on the main thread a few seconds before the playing track ends: what the
    // owner will play when it ends (false: nothing, or nothing known). Unset: nothing is
    // opened ahead.
    std::function<bool(std::string& name, PlayRequest& request)> UpcomingTrack;
    // The sound server is looked for after the engine starts (it may answer late or not
    // at all): once the output is chosen and plays without sound, this gets the sentence
    // OutputNotice() then holds. Main thread.
    std::function<void(const std::string& notice)> OnOutputNotice;

    // Shared with the download handler that caches network songs (it runs on the
    // download thread): the size the server announced for the stream being opened (0
    // when none), the bytes the handler has cached, and, at the final null block,
    // whether the whole download arrived (false when it failed or was abandoned).
    std::atomic<std::uint64_t> NetFileSize{0};
    std::atomic<std::uint64_t> NetBytesReceived{0};
    std::atomic<bool> NetDownloadComplete{false};

  private:
    // How loud a track's tags ask it to be.
    struct TrackGain {
        ReplayGainValues values;
        bool albumContext = false;
    };
    // What a worker opened: the stream, or 0 with `failure` the detail the failed open
    // reports.
    struct Opened {
        AudioHandle stream = 0;
        int failure = 0;
        TrackGain gain;
    };
    // A track opened ahead (or being opened) to follow the playing one.
    struct Upcoming {
        std::string name;
        PlayRequest request;
        AudioHandle stream = 0;
        TrackGain gain;
        bool continuation = false;  // takes over the playing stream's decoder
        std::array<AudioHandle, kBands> fx{};
        WorkerRegistry::Id worker = 0;  // while it is being opened
        std::shared_ptr<std::latch> done;
    };

    void initialise();
    void outputChosen(bool usable);
    void startOpening(const std::string& name, const PlayRequest& request);
    WorkerRegistry::Id startWorker(const std::string& name, const PlayRequest& request,
                                   std::shared_ptr<std::latch> done, bool ahead);
    Opened openInWorker(const std::string& name, const PlayRequest& request, std::stop_token stop);
    // A local file's part, starting place and gain; false when the part cannot be played.
    bool prepareLocal(AudioHandle stream, const std::string& name, const PlayRequest& request,
                      TrackGain& gain);
    void completeOpening(const Opened& opened);
    void startStream();
    void addBands(AudioHandle stream, std::array<AudioHandle, kBands>& fx);
    void watchStream(std::uint64_t serial);
    float gainFactor(const TrackGain& gain, const PlayRequest& request) const;
    // Look-ahead: the playing stream is near its end.
    void lookAhead(std::uint64_t serial);
    void prepareUpcoming(const std::string& name, const PlayRequest& request);
    void completeUpcoming(std::uint64_t serial, const Opened& opened);
    void dropUpcoming();
    bool upcomingMatches(const std::string& name, const PlayRequest& request) const;
    // Plays the stream opened ahead as the new track.
    void adoptUpcoming(const std::string& name, const PlayRequest& request);
    void startAdopted(std::uint64_t serial);
    void takeLengthAndBitrate();
    // The stream opened ahead, once it plays on after the track (before the owner plays it).
    bool upcomingPlays();
    void waitForWorkers();
    void onDownloadBlock(std::uint64_t generation, const std::uint8_t* block, std::size_t length,
                         bool complete);
    void tick();
    void changeState(int state);
    void report(int code, int detail);
    int millisecondsOf(std::int64_t bytes);

    AudioLayer& layer_;
    MainThread& main_;
    WorkerRegistry& workers_;
    AudioTagReader tagReader_;
    // Lets completions and posted end reports notice that the engine is gone.
    const std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    AudioHandle stream_ = 0;
    std::int64_t lengthBytes_ = 0;
    std::unique_ptr<Timer> timer_;
    int tickPeriods_ = 1;
    bool ticking_ = false;
    std::array<AudioHandle, kBands> fxHandles_{};
    std::array<std::int32_t, kSampleBlock> silentWave_{};
    std::array<float, kSpectrumBlock> silentSpectrum_{};
    Gains gains_{};
    std::atomic<int> state_{kStopped};
    std::string url_;
    int bitrate_ = 0;
    int volume_ = 0;
    mutable std::string filter_;
    mutable bool filterFinal_ = false;
    WorkerRegistry::Id openThread_ = 0;
    std::shared_ptr<std::latch> openerDone_;
    PlayRequest request_;  // of the stream being opened or played
    TrackGain gain_;       // of stream_
    Upcoming upcoming_;
    // Tells an ahead-opening worker's result apart from one that was dropped meanwhile.
    std::uint64_t upcomingToken_ = 0;
    std::uint64_t promotedToken_ = 0;  // the one Play took over while it was being opened
    // Workers opening ahead, dropped ones included: they use this object until they end.
    std::vector<std::pair<WorkerRegistry::Id, std::shared_ptr<std::latch>>> aheadWorkers_;
    bool adoptPending_ = false;
    bool upcomingPaused_ = false;  // paused with the track it follows
    // The stream whose near end has come (0: none), so a change can be asked about again.
    std::uint64_t nearEndSerial_ = 0;
    // Counts Play requests, so that an end report of an earlier stream is dropped.
    std::atomic<std::uint64_t> playSerial_{0};
    std::atomic<std::uint64_t> streamGeneration_{0};
    std::string outputNotice_;

    std::array<float, kSpectrumBlock> spectrum_{};
    std::array<std::int32_t, kSampleBlock> samples_{};
};

}  // namespace velmo
