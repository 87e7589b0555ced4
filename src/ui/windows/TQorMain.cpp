#include "ui/windows/TQorMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include "core/audio/AudioLayer.h"
#include "core/audio/OutputChoiceHold.h"
#include "core/audio/TAudioEngine.h"
#include "core/base/Files.h"
#include "core/base/Trace.h"
#include "core/config/Settings.h"
#include "core/config/SettingsNotice.h"
#include "core/config/TDKConfig.h"
#include "core/player/AudioEnginePort.h"
#include "core/player/PlayModeText.h"
#include "core/player/PlayerController.h"
#include "core/player/TagFiller.h"
#include "core/plugin/TUSGeneralPurpose.h"
#include "core/shell/Handover.h"
#include "core/shell/WindowPlacement.h"
#include "core/skin/SkinImagePrefetch.h"
#include "ui/base/QtTimers.h"
#include "ui/controls/PopupMenus.h"
#include "ui/controls/TDDButton.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/controls/TDDLinkLabel.h"
#include "ui/controls/TDDSliderBlendEx.h"
#include "ui/controls/TScrollText.h"
#include "ui/forms/TPanel.h"
#include "ui/forms/WindowHelpers.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/skin/SkinApplier.h"
#include "ui/skin/StagedSkin.h"
#include "ui/skin/TDDSkin.h"
#include "ui/tray/TDDTrayIcon.h"
#include "ui/visual/TDDVIS.h"
#include "ui/windows/MainLyrics.h"
#include "ui/windows/MainOnline.h"
#include "ui/windows/MainWindowPorts.h"
#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorDlrcButton.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorShare.h"
#include "ui/windows/TickPacer.h"

namespace velmo {

namespace {

template <typename Control>
Control* HandControl(QWidget* parent) {
    auto* c = new Control(parent);
    c->setCursor(Qt::PointingHandCursor);
    return c;
}

QLabel* PlainLabel(QWidget* parent, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

}  // namespace

TQorMain::TQorMain(MainWindowContext context)
    : TSkinnedWindow(kDesignWidth, kDesignHeight), context_(std::move(context)) {
    setObjectName("Velmo");
    // The main window leads: its moves carry the windows docked to it.
    SetTag(1);
    forms_.Add(this);
    QFont f("SimSun");
    f.setPixelSize(12);
    setFont(f);
    // The start skin's images are read and decoded on a worker while the controls, menus
    // and windows are made; the folders they are found in come first.
    SetFolders();
    StartSkinImagePrefetch();
    outputHold_ = std::make_unique<OutputChoiceHold>();
    AfterFirstPaint([this] { outputHold_.reset(); });
    CreateControls();
    DDWindow1->installEventFilter(this);
    CreateMenus();
    CreateTrayIcon();
    ConnectCommands();
    ConnectInput();
    DefaultDialogs();
    // Files dropped from the desktop are added to the playlist.
    setAcceptDrops(true);
    FormCreate();
}

TQorMain::~TQorMain() {
    // The other windows go first, in the reverse order of their creation.
    tickPacer_.reset();
    dlrcButton_.reset();
    deskTopLrc_.reset();
    lrc_.reset();
    share_.reset();
    FormDestroy();
}

void TQorMain::CreateControls() {
    for (TDDButton** b : {&btn_previous, &btn_next, &btn_menu, &btn_min, &btn_rndlist, &btn_addfile,
                          &btn_del, &btn_listm, &btn_mode, &btn_close})
        *b = HandControl<TDDButton>(this);
    for (TDDCheckedButton** b : {&btn_play, &btn_sound, &btn_share, &btn_lrc})
        *b = HandControl<TDDCheckedButton>(this);

    lbl_time = PlainLabel(this, "00:00/00:00");
    lbl_mode = PlainLabel(this, "");
    lbl_stack = PlainLabel(this, "");
    lbl_title = new TScrollText(this);
    sldr_music = new TDDSliderBlendEx(this);
    sldr_volume = new TDDSliderBlendEx(this);
    sldr_volume->SetMax(100);
    dvs_1 = new TDDVIS(this);
    // The spectrum is part of the window's face: pressing it moves the window, as
    // pressing the labels does (they pass their presses on to the window).
    dvs_1->OnMouseDown = [this](QWidget*, const MouseInfo& info) {
        if (info.button == Qt::LeftButton)
            DragMove(*this);
    };

    // While the playlist is empty the panel with its two links stands in its place.
    plst_list = new TDDPlaylist(this);
    plst_list->setGeometry(8, 125, 249, 92);
    plst_list->SetSelectionColor(0xFF316AC5);
    plst_list->SetAutoHideScrollBar(true);
    plst_list->SetTimeFormat("nn:ss");
    plst_list->SetFontName("Tahoma");
    plst_list->SetFontPixelHeight(12);
    plst_list->hide();
    pnl_1 = new TPanel(this);
    lbl_open = HandControl<TDDLinkLabel>(pnl_1);
    lbl_open->setText("> 打开本地音乐");
    lbl_open->adjustSize();
    lbl_rnd = HandControl<TDDLinkLabel>(pnl_1);
    lbl_rnd->setText("> 随便听听");
    lbl_rnd->adjustSize();
    // Both run commands of the player; without this a click also opened the web browser.
    lbl_open->SetURL("");
    lbl_rnd->SetURL("");
}

void TQorMain::FormCreate() {
    // Step 1 (dropping exceptions of event handlers) is VelmoApplication::notify; step 2
    // (the three worker locks) has no counterpart: workers belong to the registry. The
    // folders were set first thing in the constructor.
    // Step 5: the window paints opaquely over a black ground (TDDFormEx).
    setWindowTitle("Velmo");
    skin_ = std::make_unique<TDDSkin>();
    startSkin_ = std::make_unique<StagedSkin>([this] { DressOtherWindows(); });
    // Step 7: the music search and lyric service objects come with their own parts.
    ReadConfiguration();
    CreateAudioEngine();
    LoadPlaylist();
    // What the first picture does not need waits for it.
    AfterFirstPaint([this] { FinishStartup(); });
}

void TQorMain::FinishStartup() {
    // The lyric display's own window maps after the main window; its button and menu item
    // have shown it on from the start.
    btn_lrcClick();
    skin_->BuildEQMenu(*pmm_eq, values_.ProgramFolder + "effect.dat", values_.EqualizerId,
                       [this](QAction* item) { mEQClick(item); });
    // The plug-ins come before the command line, so that they hear its track start.
    CreatePluginHost();
    StartUpdateCheck();
    HandleStartupCommandLine();
}

void TQorMain::AfterFirstPaint(std::function<void()> work) {
    if (startupFinished_)
        work();
    else
        afterFirstPaint_.push_back(std::move(work));
}

void TQorMain::SetFolders() {
    values_.ProgramFolder = ResolveProgramFolder(ExtractFilePath(context_.executablePath));
    values_.DataFolder = ResolveDataFolder(std::getenv("VELMO_DATA_DIR"), context_.documentsFolder);
    EnsureFolder(values_.DataFolder, true);
}

void TQorMain::StartSkinImagePrefetch() {
    if (context_.workers == nullptr)
        return;
    PrepareXmlForWorkers();
    startImages_ = std::make_shared<SkinImagePrefetch>();
    context_.workers->start(
        [images = startImages_, values = values_,
         scale = SkinImageScaleOfScreens()](std::stop_token stop) -> WorkerRegistry::Completion {
            AppValues chosen = values;
            {
                // Only read: the settings are read for good, and a damaged file dealt with,
                // on the main thread.
                TDKConfig config(values.DataFolder + kConfigFileName, kConfigRoot);
                chosen.SkinName = ReadSkinName(config);
            }
            const std::string folder = chosen.SkinFolder();
            if (const std::optional<std::string> text = ReadFileBytes(folder + "skin.xml"))
                images->Decode(MainWindowImagePaths(*text, folder, scale), stop);
            return nullptr;
        });
}

void TQorMain::ReadConfiguration() {
    // Nothing has been saved yet: what a crash left half-written can go.
    RemoveStaleTempFiles(values_.DataFolder + kConfigFileName);
    TDKConfig config(values_.DataFolder + kConfigFileName, kConfigRoot);
    if (const std::string notice = SettingsResetNotice(config); !notice.empty()) {
        Trace("configuration", notice);
        // Told once the window is up, beside whatever start-up had to say.
        QTimer::singleShot(0, this, [this, notice] {
            const std::string shown = lbl_stack->text().toStdString();
            ports_->ShowNotice(shown.empty() ? notice : notice + "；" + shown);
        });
    }
    const StartupSettings s = ReadStartupSettings(config, values_.DataFolder);
    values_.Mode = s.playMode;
    values_.LyricFolder = s.lyricFolder;
    values_.MusicFolder = s.musicFolder;
    values_.PlaylistFile = s.playlistFile;
    values_.EqualizerId = s.equalizerId;
    values_.SkinName = s.skinName;
    playback_ = s.playback;
    CreateSecondaryWindows();
    BuildMenusAndLoadSkin();
    PlaceWindows();
    RestoreStripPosition(config);
    ToggleLyricDisplay();
    PlaceShareWindow();
    volumePosition_ = s.volume;
    sldr_volume->SetPosition(s.volume);
    ShowPlayMode();
}

void TQorMain::CreateSecondaryWindows() {
    // All start hidden.
    share_ = std::make_unique<TQorShare>();
    forms_.Add(share_.get());
    lrc_ = std::make_unique<TQorLrc>();
    forms_.Add(lrc_.get());
    CreateDesktopLyrics();
}

SkinTargets TQorMain::SkinWindows() {
    return {this, share_.get(), lrc_.get(), deskTopLrc_.get()};
}

void TQorMain::BuildMenusAndLoadSkin() {
    skin_->BuildSkinMenu(*pmm_skin, values_.ProgramFolder, values_.SkinName,
                         [this](QAction* item) { mSkinClick(item); });
    // The equalizer's preset menu is built after the first paint (FinishStartup), and so
    // are the other windows' skin images.
    LoadStartupSkin();
}

void TQorMain::PlaceWindows() {
    // Centred as a pair with the share window, and inside the work area however small
    // (a high-density screen at twice the scale offers half the room): the main window
    // first.
    const QRect area = WorkArea();
    const StartupPlacement p = PlaceStartupWindowsInside(
        {area.x(), area.y(), area.width(), area.height()}, width(), height(), share_->width(),
        share_->height(), lrc_->width(), lrc_->height());
    move(p.mainLeft, p.mainTop);
    lrc_->move(p.lyricLeft, p.lyricTop);
}

void TQorMain::PlaceShareWindow() {
    // Beside the main window, or inside the work area over it where there is no room.
    const QRect area = WorkArea();
    const WindowRect r = KeepInside({x() + width(), y(), share_->width(), share_->height()},
                                    {area.x(), area.y(), area.width(), area.height()});
    share_->move(r.left, r.top);
}

void TQorMain::ToggleLyricDisplay() {
    // At start the display is off: toggling turns it on. The button and the menu item say
    // so in the first picture; the window itself shows after it (FinishStartup).
    btn_lrc->SetChecked(true);
    pmv_lrc->setChecked(true);
}
void TQorMain::CreatePluginHost() {
    plugins_ = std::make_unique<TUSGeneralPurpose>(values_.ProgramFolder + "plugins");
    if (const std::string notice = plugins_->Notice(); !notice.empty()) {
        // Told once the window is up, beside whatever start-up had to say.
        QTimer::singleShot(0, this, [this, notice] {
            const std::string shown = lbl_stack->text().toStdString();
            ports_->ShowNotice(shown.empty() ? notice : shown + "；" + notice);
        });
    }
}
void TQorMain::CreateTrayIcon() {
    trycn_main = new TDDTrayIcon(this, this);
    trycn_main->SetHint("Velmo");
    trycn_main->SetPopupMenu(pm_main);
    trycn_main->SetRestoreOn(TDDTrayIconClicks::ticLeftClick);
    trycn_main->SetPopupMenuOn(TDDTrayIconClicks::ticRightClickUp);
    // Minimising puts every player window that shows into the tray, the button bar of the
    // desktop lyrics included.
    trycn_main->AppWindows = [this] {
        std::vector<QWidget*> windows;
        for (ListedForm* f : forms_.Forms())
            windows.push_back(f->FormWidget());
        if (dlrcButton_)
            windows.push_back(dlrcButton_.get());
        return windows;
    };
    // Asking whether a tray exists goes to the session bus and the X server, and the first
    // picture needs no answer: the icon goes into the tray once the window is painted.
    AfterFirstPaint([this] { trycn_main->Loaded(); });
}
void TQorMain::StartUpdateCheck() {
    online_->StartUpdateCheck();
}
void TQorMain::LoadPlaylist() {
    controller_->LoadPlaylist();
    if (playback_.resume && playback_.resumeIndex >= 0)
        controller_->ApplyResumePoint(
            {playback_.resumeIndex, playback_.resumePath, playback_.resumeMs});
}

void TQorMain::ShowPlayMode() {
    // Stop after track has no name or menu item of its own: both keep what they show.
    if (const std::optional<std::string_view> label = PlayModeLabel(values_.Mode))
        lbl_mode->setText(QString::fromUtf8(label->data(), static_cast<int>(label->size())));
    const std::optional<int> tag = PlayModeMenuTag(values_.Mode);
    for (QAction* item : {pmmode_none, pmmode_rp, pmmode_orp})
        if (tag && item->data().toInt() == *tag)
            item->setChecked(true);
}

void TQorMain::HandleStartupCommandLine() {
    if (!context_.hasStartupParameters)
        return;
    HandOnArguments(context_.startupArguments);
}

void TQorMain::AddAndPlay(const std::string& text) {
    Trace("AddAndPlay", text);
    controller_->AddAndPlay(text);
}
void TQorMain::HandleLink(const std::string& link) {
    online_->HandleLink(link);
}
void TQorMain::SavePlaylist() {
    controller_->PlaylistChanged();
}
int TQorMain::PlaylistCount() const {
    return plst_list->Items().Count();
}
int TQorMain::CurrentItem() const {
    return plst_list->CurrentItem();
}
void TQorMain::PlayPause() {
    controller_->PlayPause();
}
void TQorMain::Next() {
    controller_->Next();
}
void TQorMain::Previous() {
    controller_->Previous();
}
void TQorMain::ToggleMute() {
    controller_->ToggleMute();
}
int TQorMain::VolumePosition() const {
    return sldr_volume->Position();
}

int TQorMain::WMCMDPLAY(int wParam, int lParam) {
    if (lParam != 0)
        return -1;
    switch (wParam) {
        case 15:
            ToggleMute();
            return 1;
        case 16:
            PlayPause();
            return 1;
        case 19:
            Previous();
            return 1;
        case 20:
            Next();
            return 1;
        case 50:
            return PlaylistCount();
        case 51:
            return CurrentItem();
        default:
            return -1;
    }
}

void TQorMain::WMINFOUPDATE(int wParam) {
    if (wParam == 99)
        RestoreAndRaise();
}

void TQorMain::ActivateFromHandover() {
    Trace("handover", "activate");
    RestoreAndRaise();
}

void TQorMain::RestoreAndRaise() {
    trycn_main->Restore();  // the windows the tray holds come back too
    show();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

bool TQorMain::eventFilter(QObject* watched, QEvent* event) {
    // How long start-up takes to a window the user sees: the frame covers the whole
    // window, so its first paint is the window's (the start-up benchmark reads this).
    if (!painted_ && watched == DDWindow1 && event->type() == QEvent::Paint) {
        painted_ = true;
        DDWindow1->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            Trace("startup", "first paint");
            // Steps added while these run are run in the same pass.
            for (std::size_t i = 0; i < afterFirstPaint_.size(); ++i) {
                auto work = std::move(afterFirstPaint_[i]);
                work();
            }
            afterFirstPaint_.clear();
            startupFinished_ = true;
            Trace("startup", "deferred steps done");
        });
    }
    return TSkinnedWindow::eventFilter(watched, event);
}

void TQorMain::closeEvent(QCloseEvent* event) {
    if (!closed_)
        FormClose();
    closed_ = true;
    // The program ends with its last window: a share or lyric window left showing (the
    // start page opens the share window by itself) would keep it running without this one.
    share_->hide();
    lrc_->hide();
    event->accept();
}

void TQorMain::FormClose() {
    // Written now, after any save still running, so that it is the last word.
    controller_->SavePlaylist();
    NotePlaybackAtClose();
    TDKConfig config(values_.DataFolder + kConfigFileName, kConfigRoot);
    WriteCloseSettings(config, VolumePosition(), values_.PlaylistFile, values_.Mode,
                       values_.EqualizerId, values_.SkinName);
    WritePlaybackSettings(config, playback_);
    WriteStripPosition(config, {deskTopLrc_->x(), deskTopLrc_->y()});
    if (!config.Save())
        Trace("configuration", "cannot save the settings: " + config.LastError());
    if (!config.KeptAsidePath().empty())
        Trace("configuration",
              "the unreadable settings file was kept as " + config.KeptAsidePath());
}

void TQorMain::FormDestroy() {
    // Step 1 (the cache file of a network song) and step 4 (the service objects) come
    // with their parts. The engine goes before the layer it plays through.
    tmr_chk.stop();
    tagFiller_.reset();
    controller_.reset();
    enginePort_.reset();
    engine_.reset();
    layer_.reset();
    plugins_.reset();  // each plug-in hears that it goes
    skin_.reset();
}

}  // namespace velmo
