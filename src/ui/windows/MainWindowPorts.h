#pragma once
// The main window's controls and playlist view as the player controller sees them.

#include <string>

#include "core/player/PlayerPorts.h"

namespace velmo {

class TQorMain;

class MainWindowPorts final : public PlayerView, public PlaylistPort {
  public:
    explicit MainWindowPorts(TQorMain& window) : w_(window) {}

    // PlayerView
    void ShowStateText(const std::string& text) override;
    void ShowTime(const std::string& text) override;
    void ShowTitle(const std::string& caption) override;
    void SetPlayChecked(bool checked) override;
    void SetPositionMax(int seconds) override;
    void SetPositionValue(int seconds) override;
    int PositionValue() const override;
    int VolumePosition() const override;
    void SetVolumeEnabled(bool enabled) override;
    bool MuteChecked() const override;
    void SetMuteChecked(bool checked) override;
    bool LyricButtonChecked() const override;
    bool MainWindowVisible() const override;
    void DrawSpectrum(std::span<const float> spectrum) override;
    void ShowPlaylistOrPanel(bool hasEntries) override;
    void ShowNotice(const std::string& text) override;

    // PlaylistPort
    TDDPlaylistItems& Entries() override;
    int CurrentItem() const override;
    void SetCurrentItem(int index) override;

    // The state text last shown, to come back to after a progress message.
    const std::string& StateText() const { return stateText_; }

  private:
    TQorMain& w_;
    std::string stateText_;
};

}  // namespace velmo
