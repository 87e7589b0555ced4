#pragma once
// The player's main window. It owns the whole system: its creation builds every other
// object in a fixed order, its close saves the settings, and its destruction frees
// everything in the reverse order.

#include <QWidget>

#include <memory>
#include <string>

#include "core/base/MainThread.h"
#include "core/base/Workers.h"
#include "core/shell/AppValues.h"

namespace velmo {

// What the process entry hands to the main window.
struct MainWindowContext {
    MainThread* mainThread = nullptr;
    WorkerRegistry* workers = nullptr;
    std::string executablePath;
    std::string documentsFolder;
    bool hasStartupParameters = false;
    std::string startupArgumentText;
};

class TQorMain : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDesignWidth = 363;
    static constexpr int kDesignHeight = 490;

    explicit TQorMain(MainWindowContext context);
    ~TQorMain() override;

    // Control messages from other programs (WMCMDPLAY 1807, WMINFOUPDATE 1806).
    int WMCMDPLAY(int wParam, int lParam);
    void WMINFOUPDATE(int wParam);
    // A later start without parameters: restore the player and bring it to the front.
    void ActivateFromHandover();
    // The joined parameters of one or more later starts.
    void HandOnArgumentText(const std::string& text);

    const AppValues& Values() const { return values_; }
    int VolumePosition() const { return volumePosition_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    void FormClose();
    void FormDestroy();

    // Creation steps, in the order FormCreate runs them.
    void SetFolders();
    void ReadConfiguration();
    void CreateSecondaryWindows();
    void BuildMenusAndLoadSkin();
    void PlaceWindows();
    void ToggleLyricDisplay();
    void CreateAudioEngine();
    void CreatePluginHost();
    void StartUpdateCheck();
    void LoadPlaylist();
    void HandleStartupCommandLine();

    // Commands other parts fill in.
    void AddAndPlay(const std::string& text);
    void HandleLink(const std::string& link);
    void SavePlaylist();
    void ShowPlayMode();
    int PlaylistCount() const;
    int CurrentItem() const;
    void PlayPause();
    void Next();
    void Previous();
    void ToggleMute();
    void RestoreAndRaise();

    MainWindowContext context_;
    AppValues values_;
    int volumePosition_ = 65;
    bool closed_ = false;
};

}  // namespace velmo
