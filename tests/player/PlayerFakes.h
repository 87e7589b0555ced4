/*
 * Each fake stores or counts what it receives in public fields, and the tests set and read those
 * fields directly. FakeEngine appends a text line to calls for every command. Its state changes
 * only when Stop sets it, so a test sets state, position and length itself to stand for playback.
 * FakeView keeps the last value of each setter, returns its fields from each getter, and counts
 * time writes and spectrum frames. FakePlaylist holds real playlist items under a plain owner,
 * whose fields keep the current index.
 */
#pragma once
// An engine, a main window and a playlist view that record what the controller does, so
// its rules can be checked without a window or a sound device.

#include <string>
#include <vector>

#include "core/player/PlayerPorts.h"
#include "core/playlist/PlaylistItems.h"

namespace velmo::test {

class FakeEngine : public PlayerEngine {
  public:
    // The request is stored next to the call text so a test can check both. Play leaves state
    // unchanged, so a test must set it to stand for playback.
    void Play(const std::string& name, const PlayRequest& request) override {
        calls.push_back("Play " + name);
        requests.push_back(request);
    }
    void Stop() override {
        calls.push_back("Stop");
        state = EngineState::kStopped;
    }
    void Pause() override { calls.push_back("Pause"); }
    void Resume() override { calls.push_back("Resume"); }
    void SetPosition(int ms) override { calls.push_back("SetPosition " + std::to_string(ms)); }
    int GetPosition() override { return position; }
    int GetLength() override { return length; }
    void SetVolume(int v) override { calls.push_back("SetVolume " + std::to_string(v)); }
    int State() const override { return state; }

    std::vector<std::string> calls;
    std::vector<PlayRequest> requests;  // of each Play, in order
    int state = EngineState::kStopped;
    int position = 0;
    int length = 0;
};

class FakeView : public PlayerView {
  public:
    void ShowStateText(const std::string& t) override { stateText = t; }
    // timeWrites counts every ShowTime call, including writes of unchanged text, so a test can
    // tell whether the clock was redrawn at all.
    void ShowTime(const std::string& t) override {
        time = t;
        ++timeWrites;
    }
    void ShowTitle(const std::string& t) override { title = t; }
    void SetPlayChecked(bool c) override { playChecked = c; }
    void SetPositionMax(int s) override { positionMax = s; }
    void SetPositionValue(int s) override { positionValue = s; }
    int PositionValue() const override { return positionValue; }
    int VolumePosition() const override { return volume; }
    void SetVolumeEnabled(bool e) override { volumeEnabled = e; }
    bool MuteChecked() const override { return mute; }
    void SetMuteChecked(bool c) override { mute = c; }
    bool LyricButtonChecked() const override { return lyricButton; }
    bool MainWindowVisible() const override { return visible; }
    void DrawSpectrum(std::span<const float>) override { ++spectrumFrames; }
    void ShowPlaylistOrPanel(bool has) override { listShown = has; }
    void ShowNotice(const std::string& t) override { notices.push_back(t); }

    std::string stateText, time, title;
    // The defaults stand for an enabled, unmuted volume control with the lyric button on and the
    // main window visible.
    bool playChecked = false, volumeEnabled = true, mute = false, lyricButton = true,
         visible = true;
    bool listShown = false;
    int positionMax = 0, positionValue = 0, volume = 65, spectrumFrames = 0, timeWrites = 0;
    std::vector<std::string> notices;
};

// The view's current-entry rule: a value outside -1 .. Count gives -1.
class FakePlaylist : public PlaylistPort {
  public:
    // The entries list is built on owner, which must already exist; owner is declared before
    // entries, so it is constructed first.
    FakePlaylist() : entries(owner) {}
    TDDPlaylistItems& Entries() override { return entries; }
    int CurrentItem() const override { return owner.Fields.CurrentItem; }
    void SetCurrentItem(int i) override {
        // Count itself is accepted as well as -1 .. Count-1. With 3 entries, 3 is kept and 4 gives
        // -1. With no entries, every value gives -1.
        owner.Fields.CurrentItem = (entries.Count() == 0 || i < -1 || i > entries.Count()) ? -1 : i;
    }
    void AddEntries(int n) {
        for (int i = 0; i < n; ++i) {
            TDDPlaylistItem& e = entries.Add();
            // Numbering restarts at 0 on each call, so a second call adds entries whose file names
            // and titles repeat the first call's.
            e.FileName = "/m/" + std::to_string(i) + ".mp3";
            e.Title = "t" + std::to_string(i);
            e.Caption = e.Title + " - ";
        }
    }

    TPlainPlaylistOwner owner;
    TDDPlaylistItems entries;
};

}  // namespace velmo::test
