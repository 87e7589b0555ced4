#pragma once
// What the player controller drives and is driven by: the audio engine, the main window's
// controls, the playlist view, and the optional links to the lyric, equalizer, plug-in
// and online parts. Keeping them behind small interfaces lets the controller's rules run
// and be tested without a window or a sound device.

#include <functional>
#include <span>
#include <string>

#include "core/audio/PlayRequest.h"
#include "core/base/Tags.h"
#include "core/playlist/PlaylistItems.h"

namespace velmo {

// Engine states as the engine reports them.
namespace EngineState {
inline constexpr int kStopped = 1001;
inline constexpr int kPlaying = 1002;
inline constexpr int kPaused = 1003;
inline constexpr int kEnded = 1004;
inline constexpr int kConnecting = 1005;
inline constexpr int kOpenFailed = 1006;
}  // namespace EngineState

// The playback operations the controller calls (all on the main thread).
class PlayerEngine {
  public:
    virtual ~PlayerEngine() = default;
    // Plays `name`, the part of it and as loud as `request` says.
    virtual void Play(const std::string& name, const PlayRequest& request) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void SetPosition(int milliseconds) = 0;
    virtual int GetPosition() = 0;
    virtual int GetLength() = 0;
    virtual void SetVolume(int volume) = 0;
    virtual int State() const = 0;
};

// The main window's controls as the controller sees them.
class PlayerView {
  public:
    virtual ~PlayerView() = default;
    virtual void ShowStateText(const std::string& text) = 0;  // lbl_stack
    virtual void ShowTime(const std::string& text) = 0;       // lbl_time
    virtual void ShowTitle(const std::string& caption) = 0;   // lbl_title
    virtual void SetPlayChecked(bool checked) = 0;            // btn_play
    virtual void SetPositionMax(int seconds) = 0;             // sldr_music
    virtual void SetPositionValue(int seconds) = 0;
    virtual int PositionValue() const = 0;
    virtual int VolumePosition() const = 0;  // sldr_volume, 0..100
    virtual void SetVolumeEnabled(bool enabled) = 0;
    virtual bool MuteChecked() const = 0;  // btn_sound
    virtual void SetMuteChecked(bool checked) = 0;
    virtual bool LyricButtonChecked() const = 0;  // btn_lrc
    virtual bool MainWindowVisible() const = 0;
    virtual void DrawSpectrum(std::span<const float> spectrum) = 0;  // dvs_1
    // The playlist when it has entries, the empty-list panel pnl_1 otherwise.
    virtual void ShowPlaylistOrPanel(bool hasEntries) = 0;
    // Something the user should know (a damaged playlist kept aside, a failed save).
    virtual void ShowNotice(const std::string& text) = 0;
};

// The playlist view: its entries and the current-entry rules it applies.
class PlaylistPort {
  public:
    virtual ~PlaylistPort() = default;
    virtual TDDPlaylistItems& Entries() = 0;
    virtual int CurrentItem() const = 0;
    // The view's own setter: scrolls the row into view, and turns an out-of-range value
    // into -1.
    virtual void SetCurrentItem(int index) = 0;
    int Count() { return Entries().Count(); }
};

// Links to other parts of the player. Each is optional; an unset one is skipped.
struct PlayerHooks {
    std::function<void()> applyEqualizer;
    // The lyric display: clear its text (and length), set the track length, and move to a
    // position, writing the text of the current line into `line` (the caller keeps that
    // buffer from tick to tick, so the tick allocates nothing).
    std::function<void()> clearLyric;
    std::function<void(int lengthMs)> setLyricLength;
    std::function<void(int positionMs, std::string& line)> lyricLineAt;
    std::function<void(const std::string& line)> showDesktopLyric;
    // Starts the lyric lookup for an entry; the lookup calls `done` on the main thread when
    // it ends. Answers false when no lookup was started.
    std::function<bool(const TDDPlaylistItem& entry, std::function<void()> done)> startLyricLookup;
    // Broadcast to the plug-ins: 108 a track started playing, 109 a track ended. The
    // entry is null when none is current.
    std::function<void(int code, const TDDPlaylistItem* entry, int lengthMs)> notifyPlugins;
    std::function<void(const std::string& link)> handleLink;
    std::function<void(const TDDPlaylistItem& entry)> sendPlayReport;
    std::function<void(const TDDPlaylistItem& entry)> setCacheNames;
    // Reads the tags of a local file just added as the entry `id`, off the main thread (a
    // file may be slow, a pipe or damaged), and applies them when they arrive (a cue
    // sheet's tracks taking the entry's place), then calls EntryTagsChanged.
    std::function<void(TPlaylistItemId id, const std::string& path)> readTags;
    // What follows the playing track may have changed (the play mode, the list).
    std::function<void()> upcomingChanged;
};

}  // namespace velmo
