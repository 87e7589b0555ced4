#pragma once
// The player's main window. It owns the whole system: its creation builds every other
// object in a fixed order, its close saves the settings, and its destruction frees
// everything in the reverse order.

#include <memory>
#include <string>

#include "core/base/MainThread.h"
#include "core/base/Workers.h"
#include "core/shell/AppValues.h"
#include "ui/forms/TDDFormList.h"
#include "ui/skin/SkinTargets.h"
#include "ui/windows/SkinnedWindow.h"

class QAction;
class QLabel;
class QMenu;

namespace velmo {

class TDDButton;
class TDDCheckedButton;
class TDDLinkLabel;
class TDDPlaylist;
class TDDSkin;
class TDDSliderBlendEx;
class TDDVIS;
class TPanel;
class TQorDeskTopLrc;
class TQorLrc;
class TQorShare;
class TScrollText;

// What the process entry hands to the main window.
struct MainWindowContext {
    MainThread* mainThread = nullptr;
    WorkerRegistry* workers = nullptr;
    std::string executablePath;
    std::string documentsFolder;
    bool hasStartupParameters = false;
    std::string startupArgumentText;
};

class TQorMain : public TSkinnedWindow {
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

    // The windows this one creates, and the application's form list they are on.
    TQorShare* Share() const { return share_.get(); }
    TQorLrc* Lrc() const { return lrc_.get(); }
    TQorDeskTopLrc* DeskTopLrc() const { return deskTopLrc_.get(); }
    TDDFormList& Forms() { return forms_; }
    TDDSkin& Skin() { return *skin_; }

    // Switches to the skin of a pmm_skin item (its caption names the skin folder).
    void mSkinClick(QAction* item);

    // The controls the skin lays out, named as the player's design names them.
    TDDButton* btn_previous = nullptr;
    TDDButton* btn_next = nullptr;
    TDDButton* btn_menu = nullptr;
    TDDButton* btn_min = nullptr;
    TDDButton* btn_rndlist = nullptr;
    TDDButton* btn_addfile = nullptr;
    TDDButton* btn_del = nullptr;
    TDDButton* btn_listm = nullptr;
    TDDButton* btn_mode = nullptr;
    TDDButton* btn_close = nullptr;
    TDDCheckedButton* btn_play = nullptr;
    TDDCheckedButton* btn_sound = nullptr;
    TDDCheckedButton* btn_share = nullptr;
    TDDCheckedButton* btn_lrc = nullptr;
    QLabel* lbl_time = nullptr;
    QLabel* lbl_mode = nullptr;
    QLabel* lbl_stack = nullptr;
    TScrollText* lbl_title = nullptr;
    TDDSliderBlendEx* sldr_music = nullptr;
    TDDSliderBlendEx* sldr_volume = nullptr;
    TDDPlaylist* plst_list = nullptr;
    TPanel* pnl_1 = nullptr;
    TDDLinkLabel* lbl_open = nullptr;
    TDDLinkLabel* lbl_rnd = nullptr;
    TDDVIS* dvs_1 = nullptr;
    QMenu* pm_main = nullptr;
    QMenu* pmm_skin = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    void FormClose();
    void FormDestroy();

    void CreateControls();
    void CreateMenus();
    // Loads a skin; an error leaves what was applied before it and is only traced, so
    // that start-up and a skin switch always go on.
    void LoadSkinSafely(const std::string& path);

    // Creation steps, in the order FormCreate runs them.
    void SetFolders();
    void ReadConfiguration();
    void CreateSecondaryWindows();
    void BuildMenusAndLoadSkin();
    void PlaceWindows();
    void PlaceShareWindow();
    SkinTargets SkinWindows();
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
    // The form list outlives every window on it.
    TDDFormList forms_;
    std::unique_ptr<TDDSkin> skin_;
    std::unique_ptr<TQorShare> share_;
    std::unique_ptr<TQorLrc> lrc_;
    std::unique_ptr<TQorDeskTopLrc> deskTopLrc_;
    int volumePosition_ = 65;
    bool closed_ = false;
};

}  // namespace velmo
