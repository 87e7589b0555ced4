#pragma once
// The player's main window. It owns the whole system: its creation builds every other
// object in a fixed order, its close saves the settings, and its destruction frees
// everything in the reverse order.

#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/MainThread.h"
#include "core/base/Workers.h"
#include "core/shell/AppValues.h"
#include "ui/forms/TDDFormList.h"
#include "ui/skin/SkinTargets.h"
#include "ui/windows/SkinnedWindow.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;

namespace velmo {

class AudioEnginePort;
struct CommandLineItem;
class AudioLayer;
class MainWindowPorts;
class PlayerController;
class QtTimers;
class TAudioEngine;
class TagFiller;
class TDDButton;
class TDDCheckedButton;
class TDDLinkLabel;
class TDDPlaylist;
class TDDSkin;
class StagedSkin;
class SkinImagePrefetch;
class OutputChoiceHold;
class TDDSliderBlendEx;
class TDDVIS;
class TPanel;
class TDKConfig;
class MainLyrics;
class MainOnline;
class TQorDeskTopLrc;
class TQorDlrcButton;
class TQorLrc;
class TQorShare;
class TScrollText;
class TickPacer;
class TUSGeneralPurpose;
class TDDTrayIcon;

// What the process entry hands to the main window. The main thread and the worker
// registry are required and must outlive the window.
struct MainWindowContext {
    MainThread* mainThread = nullptr;
    WorkerRegistry* workers = nullptr;
    std::string executablePath;
    std::string documentsFolder;
    bool hasStartupParameters = false;
    // Each a path made absolute by the starting process, a link, or "/u" before a link.
    std::vector<std::string> startupArguments;
    // When the product web server answers at start: opens the share window's start page
    // and shows the window. Unset, the share window does so; tests set it so that no web
    // engine starts.
    std::function<void(const std::string& url)> showStartPage;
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
    // The arguments of one start or of several later starts gathered together: each is
    // its own entry (a folder brings its audio files), added in order; the first plays.
    // When a folder is among them, they are handed on once a worker has walked it.
    void HandOnArguments(const std::vector<std::string>& arguments);
    // Whether arguments wait for their folders to be walked.
    bool ReadingArguments() const;

    const AppValues& Values() const { return values_; }
    int VolumePosition() const;
    // Runs `work` once just after the main window's first paint (at once when that has
    // been): what the first picture does not need waits, so the window shows sooner.
    void AfterFirstPaint(std::function<void()> work);
    // True once start-up's deferred steps have run.
    bool StartupFinished() const { return startupFinished_; }

    // The windows this one creates, and the application's form list they are on.
    TQorShare* Share() const { return share_.get(); }
    TQorLrc* Lrc() const { return lrc_.get(); }
    TQorDeskTopLrc* DeskTopLrc() const { return deskTopLrc_.get(); }
    TQorDlrcButton* DlrcButton() const { return dlrcButton_.get(); }
    TDDFormList& Forms() { return forms_; }
    TDDSkin& Skin() { return *skin_; }

    // Switches to the skin of a pmm_skin item (its caption names the skin folder).
    void mSkinClick(QAction* item);

    PlayerController& Controller() { return *controller_; }
    TAudioEngine& Engine() { return *engine_; }
    MainWindowPorts& Ports() { return *ports_; }

    // ---- Commands of the menus and buttons ---------------------------------------------
    // Opens files through dlgOpen1; into an empty playlist the first one starts playing.
    void lbl_openClick();
    bool AddFilesFromDialog();
    // Files and folders dropped from the desktop (folders add their audio files), read on
    // a worker. Paths are the file system's bytes, whatever their encoding.
    void DropFiles(const std::vector<std::string>& paths);
    // Whether a drop is still being looked at.
    bool ReadingDrops() const;
    void pmdel_delselectClick();
    void pmdel_clearlistClick();
    void pmlist_rndClick();
    void pmlist_nameClick();
    void pmlist_timerClick();
    void pmmode_noneClick(QAction* item);
    void btn_shareClick();
    void btn_lrcClick();
    void mEQClick(QAction* item);
    void pmm_opensClick();
    void pmm_sdownClick();
    void pmm_lrcClick();
    // Opens the lyric search dialog for the playing track (or the selected entry).
    void OpenLyricSearch();
    // The lyric service, the automatic lookup and the search dialog.
    MainLyrics& Lyrics() { return *lyrics_; }
    // Song links, random music, the play report, the stream cache and the server check.
    MainOnline& Online() { return *online_; }
    void pmm_setdownClick();
    // The loudness correction's mode (a pmrg_ item) or pre-amp (a pmrg_preamp item),
    // and going on where the last run stopped: each saved in the settings at close.
    void pmrg_modeClick(QAction* item);
    void pmrg_preampClick(QAction* item);
    void pmresumeClick();
    void pmm_aboutClick();
    void tmr_chkTimer();
    // The preset `id` becomes EqualizerId and its gains go to the engine.
    void ApplyEqualizer(int id);
    // Adds local files as entries; more than a handful read their tags on a worker (and
    // with `saveWhenFilled` the playlist is saved once their tags are in).
    void AppendLocalFiles(const std::vector<std::string>& paths, bool saveWhenFilled);
    bool ReadingTags() const;

    // What dialogs answer; tests replace these so that nothing modal opens.
    std::function<bool(const QString& text)> ConfirmBox;  // OK (true) or Cancel
    std::function<QStringList(const QString& filter)> ChooseFiles;
    std::function<QString(const QString& title, const QString& start)> ChooseFolder;
    std::function<void(const std::string& folder)> OpenFolder;
    std::function<void()> ShowAbout;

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
    // The notification-area icon: a left click restores, a right click opens pm_main.
    TDDTrayIcon* trycn_main = nullptr;
    QMenu* pmm_skin = nullptr;
    QMenu* pmm_eq = nullptr;
    QMenu* pmdel = nullptr;
    QMenu* pmlist = nullptr;
    QMenu* pmmode = nullptr;
    // The playlist's own menu: its right click opens it.
    QMenu* pmplst = nullptr;
    QActionGroup* skinGroup_ = nullptr;
    QActionGroup* eqGroup_ = nullptr;
    QAction* pmmode_none = nullptr;
    QAction* pmmode_rp = nullptr;
    QAction* pmmode_orp = nullptr;
    QAction* pmv_share = nullptr;
    QAction* pmv_lrc = nullptr;
    QMenu* pmrg = nullptr;        // the loudness correction's modes and pre-amps
    QAction* pmresume = nullptr;  // go on where the last run stopped
    QTimer tmr_chk;

  Q_SIGNALS:
    // For observers outside the window (the desktop's media controls): the engine's
    // state, the current track or its tags, or the volume slider changed. Raised where
    // the controller hears of it, so nothing needs to poll.
    void PlayerChanged();
    // The user moved the playing position with the position slider.
    void PositionJumped();

  protected:
    // Space, Delete and Ctrl+O; a right click anywhere else opens pm_main.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void FormCreate();
    void FormClose();
    void FormDestroy();

    void CreateControls();
    void CreateMenus();
    // The playback menu's loudness correction and resume items.
    void CreatePlaybackMenu(QMenu* menu);
    void ConnectCommands();
    // The keys, wheel and right clicks of TQorMainInput.cpp.
    void ConnectInput();
    void ShowDragTarget();
    void ConnectPlayer();
    void ShowMenuBelow(QMenu* menu, QWidget* button);
    // Asks for a folder for a folder command and writes the answer (or the old folder)
    // to the settings file.
    std::string PickFolder(const std::string& current, const std::string& fallback,
                           const char* title, const char* settingPath);
    void DefaultDialogs();
    // Loads SkinName's skin, or when it cannot dress the window Default or any other
    // installed skin (SkinName then names the one used), and says so in the status line.
    // Never throws: start-up and a skin switch always go on.
    void LoadChosenSkin();
    // The same at start: the main window now, the other windows after the first paint
    // (or when one of them is about to show); a failure there falls back as above.
    void LoadStartupSkin();
    void DressOtherWindows();
    // Tries SkinName, then the fall-backs, with `load` (empty: it dressed the main window).
    void LoadChosenSkinWith(const std::function<std::string(const std::string& file)>& load);
    void CheckSkinItem(const std::string& name);

    // Creation steps, in the order FormCreate runs them.
    void SetFolders();
    // Decodes the start skin's main-window images on a worker meanwhile.
    void StartSkinImagePrefetch();
    void ReadConfiguration();
    void CreateSecondaryWindows();
    // The desktop lyric strip and its button bar, wired to the lyric window and buttons.
    void CreateDesktopLyrics();
    // The strip (and the bar with it) back where it was, when that is still on a screen.
    void RestoreStripPosition(TDKConfig& config);
    void BuildMenusAndLoadSkin();
    void PlaceWindows();
    void PlaceShareWindow();
    SkinTargets SkinWindows();
    void ToggleLyricDisplay();
    void CreateAudioEngine();
    // The playback settings read at start into the controller, the engine and the menu.
    void ApplyPlaybackSettings();
    // Where the playing track stands, for the settings written at close.
    void NotePlaybackAtClose();
    void CreatePluginHost();
    void CreateTrayIcon();
    void StartUpdateCheck();
    void LoadPlaylist();
    void HandleStartupCommandLine();
    // The steps of start-up that wait for the first paint, in their old order.
    void FinishStartup();

    // Commands other parts fill in.
    void AddAndPlay(const std::string& text);
    void HandleLink(const std::string& link);
    void PlayHandedItems(const std::vector<CommandLineItem>& handed);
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
    // The start's skin while the other windows wait for their part, and the skin chosen
    // then (a failure of that part falls back from it).
    std::unique_ptr<StagedSkin> startSkin_;
    std::string skinChosenAtStart_;
    // The start skin's images decoded ahead, until the main window is dressed.
    std::shared_ptr<SkinImagePrefetch> startImages_;
    // The sound server is sought once the window is painted.
    std::unique_ptr<OutputChoiceHold> outputHold_;
    std::unique_ptr<TQorShare> share_;
    std::unique_ptr<TQorLrc> lrc_;
    std::unique_ptr<TQorDeskTopLrc> deskTopLrc_;
    std::unique_ptr<TQorDlrcButton> dlrcButton_;  // refers to the strip
    // Playback: the timers core objects use, the audio layer, the engine and the
    // controller between the engine and these controls.
    std::unique_ptr<QtTimers> timers_;
    std::unique_ptr<AudioLayer> layer_;
    std::unique_ptr<TAudioEngine> engine_;
    std::unique_ptr<AudioEnginePort> enginePort_;
    std::unique_ptr<MainWindowPorts> ports_;
    std::unique_ptr<PlayerController> controller_;
    std::unique_ptr<TagFiller> tagFiller_;
    // Slows or stops the engine's tick while its windows do not show (watches them).
    std::unique_ptr<TickPacer> tickPacer_;
    // The plug-ins hear the controller's track starts and ends; freed after the engine.
    std::unique_ptr<TUSGeneralPurpose> plugins_;
    // Made once the controller is connected (it sets the controller's lookup hook).
    friend class MainLyrics;
    std::unique_ptr<MainLyrics> lyrics_;
    // Goes after the engine, whose download threads write its cache.
    friend class MainOnline;
    std::unique_ptr<MainOnline> online_;
    // The loudness correction and resume settings, and where the last run stopped.
    PlaybackSettings playback_;
    int volumePosition_ = 65;
    bool closed_ = false;
    bool painted_ = false;
    bool startupFinished_ = false;
    int dropsBeingRead_ = 0;      // drops whose files and folders a worker still looks at
    int argumentsBeingRead_ = 0;  // starts whose folders a worker still walks
    std::vector<std::function<void()>> afterFirstPaint_;
};

}  // namespace velmo
