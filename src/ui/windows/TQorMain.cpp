#include "ui/windows/TQorMain.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "core/base/Files.h"
#include "core/base/Trace.h"
#include "core/config/Settings.h"
#include "core/config/TDKConfig.h"
#include "core/shell/Handover.h"

namespace velmo {

TQorMain::TQorMain(MainWindowContext context) : context_(std::move(context)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setObjectName("Velmo");
    resize(kDesignWidth, kDesignHeight);
    FormCreate();
}

TQorMain::~TQorMain() {
    FormDestroy();
}

void TQorMain::FormCreate() {
    // Step 1 (dropping exceptions of event handlers) is VelmoApplication::notify; step 2
    // (the three worker locks) has no counterpart: workers belong to the registry.
    SetFolders();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setWindowTitle("Velmo");
    // Step 6 and 7: the skin loader, the music search and lyric service objects come with
    // their own parts of the player.
    ReadConfiguration();
    CreateAudioEngine();
    CreatePluginHost();
    StartUpdateCheck();
    LoadPlaylist();
    HandleStartupCommandLine();
}

void TQorMain::SetFolders() {
    values_.ProgramFolder = ResolveProgramFolder(ExtractFilePath(context_.executablePath));
    values_.DataFolder = ResolveDataFolder(std::getenv("VELMO_DATA_DIR"), context_.documentsFolder);
    EnsureFolder(values_.DataFolder, true);
}

void TQorMain::ReadConfiguration() {
    TDKConfig config(values_.DataFolder + kConfigFileName, kConfigRoot);
    if (config.LoadFailed())
        Trace("configuration", "the settings file is not well-formed; using every default");
    const StartupSettings s = ReadStartupSettings(config, values_.DataFolder);
    values_.Mode = s.playMode;
    values_.LyricFolder = s.lyricFolder;
    values_.MusicFolder = s.musicFolder;
    values_.PlaylistFile = s.playlistFile;
    values_.EqualizerId = s.equalizerId;
    values_.SkinName = s.skinName;
    CreateSecondaryWindows();
    BuildMenusAndLoadSkin();
    PlaceWindows();
    ToggleLyricDisplay();
    volumePosition_ = s.volume;
    ShowPlayMode();
}

void TQorMain::CreateSecondaryWindows() {}

void TQorMain::BuildMenusAndLoadSkin() {}

void TQorMain::PlaceWindows() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const StartupPlacement p = PlaceStartupWindows(
        {area.x(), area.y(), area.width(), area.height()}, width(), height(), 0);
    move(p.mainLeft, p.mainTop);
}

void TQorMain::ToggleLyricDisplay() {}
void TQorMain::CreateAudioEngine() {}
void TQorMain::CreatePluginHost() {}
void TQorMain::StartUpdateCheck() {}
void TQorMain::LoadPlaylist() {}
void TQorMain::ShowPlayMode() {}

void TQorMain::HandleStartupCommandLine() {
    if (!context_.hasStartupParameters)
        return;
    const ArgumentTarget target = ClassifyArgumentText(context_.startupArgumentText);
    if (target.kind == ArgumentTarget::SongLink)
        HandleLink(target.text);
    else
        AddAndPlay(target.text);
}

void TQorMain::HandOnArgumentText(const std::string& text) {
    const ArgumentTarget target = ClassifyArgumentText(text);
    if (target.kind == ArgumentTarget::SongLink)
        HandleLink(target.text);
    else
        AddAndPlay(target.text);
}

void TQorMain::AddAndPlay(const std::string& text) {
    Trace("AddAndPlay", text);
}
void TQorMain::HandleLink(const std::string& link) {
    Trace("HandleLink", link);
}
void TQorMain::SavePlaylist() {}
int TQorMain::PlaylistCount() const {
    return 0;
}
int TQorMain::CurrentItem() const {
    return -1;
}
void TQorMain::PlayPause() {}
void TQorMain::Next() {}
void TQorMain::Previous() {}
void TQorMain::ToggleMute() {}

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
    show();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void TQorMain::closeEvent(QCloseEvent* event) {
    if (!closed_)
        FormClose();
    closed_ = true;
    event->accept();
}

void TQorMain::FormClose() {
    SavePlaylist();
    TDKConfig config(values_.DataFolder + kConfigFileName, kConfigRoot);
    WriteCloseSettings(config, volumePosition_, values_.PlaylistFile, values_.Mode,
                       values_.EqualizerId, values_.SkinName);
    if (!config.Save())
        Trace("configuration", "cannot save the settings: " + config.LastError());
    if (!config.KeptAsidePath().empty())
        Trace("configuration",
              "the unreadable settings file was kept as " + config.KeptAsidePath());
}

void TQorMain::FormDestroy() {}

}  // namespace velmo
