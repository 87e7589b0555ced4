// The main window's menus and the commands behind them that are not playback itself:
// adding files by dialog or by dropping them, deleting and ordering entries, the play
// mode, the share and lyric windows, the equalizer, the lyric and music folders, the about
// box, and the periodic memory trim.

#include <malloc.h>

#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <algorithm>

#include "core/audio/EqualizerPresets.h"
#include "core/audio/TAudioEngine.h"
#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/config/SettingsNotice.h"
#include "core/config/TDKConfig.h"
#include "core/online/ServerAddress.h"
#include "core/player/AddedFile.h"
#include "core/player/DroppedFiles.h"
#include "core/player/PlayModeText.h"
#include "core/player/PlayerController.h"
#include "core/player/TagFiller.h"
#include "core/playlist/LocalFileEntry.h"
#include "core/playlist/PlaylistSort.h"
#include "ui/about/TfrmAbout.h"
#include "ui/controls/PopupMenus.h"
#include "ui/controls/TDDButton.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/controls/TDDLinkLabel.h"
#include "ui/forms/TPanel.h"
#include "ui/lyrics/TDDLrcShow.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/skin/TDDSkin.h"
#include "ui/tray/TDDTrayIcon.h"
#include "ui/windows/MainOnline.h"
#include "ui/windows/MainWindowPorts.h"
#include "ui/windows/MenuItems.h"
#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorDlrcButton.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TQorShare.h"

namespace velmo {

namespace {

// Interval of the trim timer started in ConnectCommands: at 5000 ms, tmr_chkTimer runs every five
// seconds for as long as the timer keeps going.
constexpr int kMemoryTrimMs = 5000;

// The engine's filter "所有音乐|*.mp1;*.mp2" as a Qt dialog filter "所有音乐 (*.mp1 *.mp2)".
QString DialogFilter(const std::string& filter) {
    // Only the first bar splits the label from the patterns; a filter with no bar is handed to the
    // dialog unchanged.
    const std::size_t bar = filter.find('|');
    if (bar == std::string::npos)
        return QString::fromStdString(filter);
    std::string patterns = filter.substr(bar + 1);
    // Qt dialog filters separate patterns with spaces, so each ';' becomes a space: "*.mp1;*.mp2"
    // turns into "*.mp1 *.mp2".
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    return QString::fromStdString(filter.substr(0, bar) + " (" + patterns + ")");
}

}  // namespace

// Builds the window's four popup menus (main, delete, list order, play mode), whose items call the
// click handlers further down. pmm_skin and pmm_eq are left empty here, and eqGroup_ is only
// created. ConnectCommands shows these menus, so this must run first.
void TQorMain::CreateMenus() {
    pm_main = new QMenu(this);
    AddItem(pm_main, "关于Velmo...", [this] { pmm_aboutClick(); });
    pm_main->addSeparator();
    AddItem(pm_main, "打开本地歌曲", [this] { lbl_openClick(); });
    pm_main->addSeparator();
    QMenu* n1 = pm_main->addMenu("文件");
    n1->menuAction()->setVisible(false);
    n1->addSeparator();
    AddItem(n1, "随便听听", [this] { online_->RandomMusic(); });
    n1->addSeparator();
    AddItem(n1, "随身播放列表", [] {})->setVisible(false);
    QMenu* n2 = pm_main->addMenu("播放");
    AddItem(n2, "播放/暂停", [this] { PlayPause(); });
    n2->addSeparator();
    AddItem(n2, "上一首", [this] { Previous(); });
    AddItem(n2, "下一首", [this] { Next(); });
    n2->addSeparator();
    CreatePlaybackMenu(n2);
    QMenu* n7 = pm_main->addMenu("查看");
    // pmv_share and pmv_lrc are kept so btn_shareClick and btn_lrcClick can set their check marks
    // to match the windows' visibility.
    pmv_share = AddItem(n7, "乐库", [this] { btn_shareClick(); });
    pmv_share->setCheckable(true);
    pmv_lrc = AddItem(n7, "歌词", [this] { btn_lrcClick(); });
    pmv_lrc->setCheckable(true);
    pmm_skin = pm_main->addMenu("皮肤");
    pm_main->addSeparator();
    pmm_eq = pm_main->addMenu("均衡器");
    eqGroup_ = new QActionGroup(this);
    QMenu* n10 = pm_main->addMenu("设置");
    QMenu* music = n10->addMenu("歌曲");
    AddItem(music, "打开歌曲缓存目录", [this] { pmm_opensClick(); });
    AddItem(music, "设置歌曲缓存目录", [this] { pmm_sdownClick(); });
    QMenu* lyrics = n10->addMenu("歌词");
    AddItem(lyrics, "打开歌词存放目录", [this] { pmm_lrcClick(); });
    AddItem(lyrics, "设置歌词存放目录", [this] { pmm_setdownClick(); });
    n10->addMenu("插件")->menuAction()->setVisible(false);
    pm_main->addSeparator();
    AddItem(pm_main, "退出", [this] { close(); });

    pmdel = new QMenu(this);
    AddItem(pmdel, "删除选择文件", [this] { pmdel_delselectClick(); });
    pmdel->addSeparator();
    AddItem(pmdel, "清空播放列表", [this] { pmdel_clearlistClick(); });

    pmlist = new QMenu(this);
    AddItem(pmlist, "随机排列", [this] { pmlist_rndClick(); });
    AddItem(pmlist, "按名称排列", [this] { pmlist_nameClick(); });
    AddItem(pmlist, "按时间排列", [this] { pmlist_timerClick(); });

    pmmode = new QMenu(this);
    // The group keeps exactly one of the three mode items checked. Each item's data holds its tag
    // (1, 2 or 3), which pmmode_noneClick turns into a PlayMode.
    auto* modes = new QActionGroup(this);
    for (auto [item, caption, tag] :
         {std::tuple{&pmmode_none, "顺序播放", 1}, std::tuple{&pmmode_rp, "循环播放", 2},
          std::tuple{&pmmode_orp, "单曲循环", 3}}) {
        *item = pmmode->addAction(QString::fromUtf8(caption));
        (*item)->setCheckable(true);
        (*item)->setData(tag);
        modes->addAction(*item);
        QAction* clicked = *item;
        // The action is captured by value so that the one shared handler learns which mode item
        // was triggered.
        connect(clicked, &QAction::triggered, this, [this, clicked] { pmmode_noneClick(clicked); });
    }
    // At creation the tag-1 item is the checked one; pmmode_noneClick moves the mark later.
    pmmode_none->setChecked(true);

    // Menu buttons drop their menu below themselves instead of at the pointer.
    for (QMenu* m : {pm_main, pmdel, pmlist, pmmode})
        SetMenuAutoPopup(m, false);
}

// Adds the replay gain submenu and the resume item under the given menu. There are two separate
// action groups, so one mode and one pre-amp stay checked independently inside the same submenu.
// Neither group gets a checked item here.
void TQorMain::CreatePlaybackMenu(QMenu* menu) {
    // The tags' loudness correction: its mode, then the pre-amp added to it.
    pmrg = menu->addMenu("回放增益");
    auto* modes = new QActionGroup(this);
    for (auto [caption, mode] : {std::pair{"关闭", 0}, std::pair{"按音轨", 1},
                                 std::pair{"按专辑（同专辑连续播放时）", 2}}) {
        QAction* item = pmrg->addAction(QString::fromUtf8(caption));
        item->setCheckable(true);
        // The mode number 0, 1 or 2 travels in the item's data to pmrg_modeClick.
        item->setData(mode);
        modes->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { pmrg_modeClick(item); });
    }
    pmrg->addSeparator();
    auto* preamps = new QActionGroup(this);
    for (int db : {6, 3, 0, -3, -6}) {
        // Only positive values get an explicit "+": 3 reads "+3 dB", -3 takes its sign from the
        // number, and 0 has no sign.
        QAction* item = pmrg->addAction(QString("预增益 %1%2 dB").arg(db > 0 ? "+" : "").arg(db));
        item->setCheckable(true);
        item->setData(db);
        // Marks each pre-amp item with a dynamic property that the mode items above lack, so the
        // two kinds sharing pmrg can be told apart.
        item->setProperty("preamp", true);
        preamps->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { pmrg_preampClick(item); });
    }
    pmresume = AddItem(menu, "启动后从上次停止处继续", [this] { pmresumeClick(); });
    pmresume->setCheckable(true);
    pmresume->setChecked(true);
}

// The button's x and y are taken in this window's coordinates, so the popup lands under the
// button's bottom-left corner only when the button is a direct child of the window.
void TQorMain::ShowMenuBelow(QMenu* menu, QWidget* button) {
    menu->popup(mapToGlobal(QPoint(button->x(), button->y() + button->height())));
}

// Wires each skin button's OnClick to a menu or command and starts the trim timer. Every lambda
// ignores the QWidget* it is given.
void TQorMain::ConnectCommands() {
    btn_menu->OnClick = [this](QWidget*) { ShowMenuBelow(pm_main, btn_menu); };
    btn_del->OnClick = [this](QWidget*) { ShowMenuBelow(pmdel, btn_del); };
    btn_listm->OnClick = [this](QWidget*) { ShowMenuBelow(pmlist, btn_listm); };
    btn_mode->OnClick = [this](QWidget*) { ShowMenuBelow(pmmode, btn_mode); };
    btn_addfile->OnClick = [this](QWidget*) { lbl_openClick(); };
    lbl_open->OnClick = [this](QWidget*) { lbl_openClick(); };
    btn_share->OnClick = [this](QWidget*) { btn_shareClick(); };
    btn_lrc->OnClick = [this](QWidget*) { btn_lrcClick(); };
    btn_min->OnClick = [this](QWidget*) { trycn_main->Minimize(); };
    btn_close->OnClick = [this](QWidget*) { close(); };
    // Give memory the player no longer uses back to the system now and then.
    tmr_chk.setInterval(kMemoryTrimMs);
    connect(&tmr_chk, &QTimer::timeout, this, [this] { tmr_chkTimer(); });
    tmr_chk.start();
}

void TQorMain::DefaultDialogs() {
    // Together with the hooks below, this installs default dialogs. The commands in this file call
    // only these members, never the Qt dialogs directly.
    ConfirmBox = [this](const QString& text) {
        QMessageBox box(QMessageBox::Question, "提示", text, QMessageBox::Ok | QMessageBox::Cancel,
                        this);
        // Cancel is the default button, so pressing Enter on a delete or clear question keeps the
        // list.
        box.setDefaultButton(QMessageBox::Cancel);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        return box.exec() == QMessageBox::Ok;
    };
    // The dialog opens in the music folder, then where the user last added from.
    ChooseFiles = [this, lastFolder = QString()](const QString& filter) mutable {
        const QString start =
            lastFolder.isEmpty() ? QString::fromStdString(values_.MusicFolder) : lastFolder;
        const QStringList chosen = QFileDialog::getOpenFileNames(this, "打开", start, filter);
        // A cancelled dialog leaves lastFolder as it was. Otherwise the first chosen file's folder
        // becomes the next starting folder.
        if (!chosen.isEmpty())
            lastFolder = QFileInfo(chosen.first()).absolutePath();
        return chosen;
    };
    ChooseFolder = [this](const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(this, title, start, QFileDialog::ShowDirsOnly);
    };
    OpenFolder = [](const std::string& folder) {
        // The path is made into a file URL, which the desktop opens with its file manager.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
    };
    ShowAbout = [this] {
        // The about box gets the skin's skin.xml and the server root URL built from the host
        // setting kept in DataFolder.
        TfrmAbout about(values_.SkinFolder() + "skin.xml",
                        ServerUrl(ServerHostSetting(values_.DataFolder), "/"), this);
        about.exec();
    };
}

// ---- Adding files -----------------------------------------------------------------------

void TQorMain::lbl_openClick() {
    // The count is taken before the dialog, because autoplay happens only when the list was empty
    // beforehand. Adding to a list that already has entries leaves playback alone.
    const bool wasEmpty = PlaylistCount() == 0;
    if (!AddFilesFromDialog() || !wasEmpty || PlaylistCount() == 0)
        return;
    plst_list->SetCurrentItem(0);
    // Through the controller: a cue sheet plays its first track once it has been read.
    controller_->PlayCurrentEntry();
}

// Returns false only when no file was chosen, and then nothing is added or saved. Otherwise the
// playlist is saved now with its placeholder entries, and again when the tags are filled
// (saveWhenFilled is true).
bool TQorMain::AddFilesFromDialog() {
    const QStringList chosen = ChooseFiles(DialogFilter(engine_->Filter()));
    if (chosen.isEmpty())
        return false;
    std::vector<std::string> paths;
    for (const QString& f : chosen)
        paths.push_back(f.toStdString());
    AppendLocalFiles(paths, true);
    SavePlaylist();
    return true;
}

// Works in two phases. Entries are added at once with empty tags. tagFiller_ then reads the tags
// off the GUI thread and hands back results in chunks to the first callback, while the second
// callback reports progress. Results find their entry by Id rather than by position.
void TQorMain::AppendLocalFiles(const std::vector<std::string>& paths, bool saveWhenFilled) {
    TDDPlaylistItems& entries = plst_list->Items();
    std::vector<TagFiller::Job> jobs;
    {
        // The update object covers only the adding loop; the block closes it before the tag reader
        // is started.
        TPlaylistUpdate update(entries);
        for (const std::string& path : paths) {
            TDDPlaylistItem& entry = entries.Add();
            // Shown at once under its file name; the tags fill in as they are read on a
            // worker (even one file may be slow, damaged or a pipe).
            ApplyLocalFileTags(entry, path, TTags{});
            jobs.push_back({entry.Id(), path});
        }
    }
    // With no paths, no reader starts, so neither the progress text nor the save happens.
    if (jobs.empty())
        return;
    tagFiller_->Start(
        std::move(jobs),
        [this](const std::vector<TagFiller::Result>& chunk) {
            TDDPlaylistItems& items = plst_list->Items();
            TPlaylistUpdate update(items);
            for (const auto& [job, file] : chunk) {
                // A cue sheet (or a file keeping one) takes the place of its tracks.
                const TAppliedFile applied = ApplyAddedFile(items, job.id, job.path, file, false);
                if (!file.notice.empty())
                    ports_->ShowNotice(file.notice);
                // The controller learns whether the entry was expanded, for example a cue sheet
                // replaced by its tracks.
                controller_->EntryTagsChanged(job.id, applied.expanded);
            }
            // Changed is raised once per chunk, after all of that chunk's entries have been
            // applied.
            items.Changed();
        },
        [this, saveWhenFilled](int done, int all) {
            // While done is below all, the label shows progress such as "3/10". At 10/10 it
            // returns to the player's state text and the playlist is saved if asked.
            if (done < all) {
                lbl_stack->setText(QString("正在读取歌曲信息 %1/%2").arg(done).arg(all));
                return;
            }
            lbl_stack->setText(QString::fromStdString(ports_->StateText()));
            if (saveWhenFilled)
                SavePlaylist();
        });
}

bool TQorMain::ReadingTags() const {
    // Returns false when tagFiller_ has not been created, not only when it is idle.
    return tagFiller_ && tagFiller_->Busy();
}

void TQorMain::DropFiles(const std::vector<std::string>& dropped) {
    // The list shows at once, even when nothing is accepted; the playlist is saved later.
    pnl_1->hide();
    plst_list->show();
    const std::string filter = engine_->Filter();
    // Without a worker registry, the drop is filtered synchronously on the calling thread.
    if (context_.workers == nullptr) {
        AppendLocalFiles(AcceptedDropPaths(dropped, filter), false);
        return;
    }
    // What the drop holds is looked at on a worker: a dropped folder may be large or on a
    // slow disk. Its files join the list together, in the drop's order.
    ++dropsBeingRead_;
    // A QPointer becomes null if the window is destroyed before the worker finishes, and the
    // completion then does nothing.
    QPointer<TQorMain> self(this);
    context_.workers->start(
        [dropped, filter, self](std::stop_token stop) -> WorkerRegistry::Completion {
            // The stop token lets the folder walk end early.
            std::vector<std::string> accepted = AcceptedDropPaths(dropped, filter, stop);
            // The worker body only filters. The accepted paths are moved into the returned
            // completion, and adding them happens there.
            return [self, accepted = std::move(accepted)] {
                if (!self)
                    return;
                --self->dropsBeingRead_;
                // saveWhenFilled is false, so a drop does not save the playlist when its tags are
                // filled.
                self->AppendLocalFiles(accepted, false);
            };
        });
}

bool TQorMain::ReadingDrops() const {
    return dropsBeingRead_ > 0;
}

namespace {

// A dropped file's path as the file system's bytes. The percent-encoded form keeps bytes
// that are not UTF-8 (a name in an old 8-bit encoding), which the decoded text replaces.
std::string LocalFileBytes(const QUrl& url) {
    // FullyEncoded keeps the percent escapes, so the string is plain ASCII for toLatin1. Decoding
    // then yields raw bytes: "%E9" becomes the single byte 0xE9 instead of a replacement
    // character.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

}  // namespace

void TQorMain::dragEnterEvent(QDragEnterEvent* event) {
    // Drags without URLs are not accepted, so no drop is offered for them.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TQorMain::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(LocalFileBytes(url));
    DropFiles(paths);
    event->acceptProposedAction();
}

// ---- Deleting and ordering --------------------------------------------------------------

void TQorMain::pmdel_delselectClick() {
    if (!ConfirmBox("确定要删除当前选择的歌曲吗？"))
        return;
    // Playback stops and the lyric clears only when the selected index equals the current item;
    // otherwise the playing entry keeps going.
    if (plst_list->SelectedIndex() == plst_list->CurrentItem()) {
        engine_->Stop();
        controller_->Hooks.clearLyric();
    }
    plst_list->DeleteSelected(true);
    SavePlaylist();
}

void TQorMain::pmdel_clearlistClick() {
    if (!ConfirmBox("确定要清空播放列表吗？"))
        return;
    engine_->Stop();
    controller_->Hooks.clearLyric();
    // The list is cleared by selecting every entry and deleting the selection, the same path used
    // for deleting one entry.
    plst_list->SelectAll();
    plst_list->DeleteSelected(true);
    SavePlaylist();
}

void TQorMain::pmlist_rndClick() {
    // Sort takes the kind as a byte, hence the cast from the enum.
    plst_list->Items().Sort(static_cast<std::uint8_t>(TPlaylistSortKind::Shuffle));
}
void TQorMain::pmlist_nameClick() {
    plst_list->Items().Sort(static_cast<std::uint8_t>(TPlaylistSortKind::Caption));
}
void TQorMain::pmlist_timerClick() {
    plst_list->Items().Sort(static_cast<std::uint8_t>(TPlaylistSortKind::Length));
}

// ---- Play mode, windows, skin and equalizer ---------------------------------------------

void TQorMain::pmmode_noneClick(QAction* item) {
    item->setChecked(true);
    // The clicked item is checked first. A tag with no mode, or the mode already set, then changes
    // nothing else.
    const std::optional<PlayMode> mode = PlayModeOfMenuTag(item->data().toInt());
    if (!mode || *mode == values_.Mode)
        return;
    values_.Mode = *mode;
    // The mode is kept both in values_ and in the controller. The engine is told that the upcoming
    // track may have changed, because the next track depends on the mode.
    controller_->Mode = *mode;
    engine_->UpcomingChanged();
    ShowPlayMode();
}

void TQorMain::btn_shareClick() {
    // The share window is moved to the main window's right edge on every click, including the one
    // that hides it.
    share_->move(x() + width(), y());
    share_->setVisible(!share_->isVisible());
    btn_share->SetChecked(share_->isVisible());
    pmv_share->setChecked(share_->isVisible());
    if (share_->isVisible())
        share_->raise();
}

void TQorMain::btn_lrcClick() {
    // In desktop-lyrics mode the button bar is hidden on every click, whether the strip is being
    // shown or hidden.
    if (values_.LyricMode == AppValues::LyricModes::DesktopLyrics)
        dlrcButton_->hide();
    // Both windows are cast to QWidget* so the conditional has a single type.
    QWidget* toggled = values_.LyricMode == AppValues::LyricModes::DesktopLyrics
                           ? static_cast<QWidget*>(deskTopLrc_.get())
                           : static_cast<QWidget*>(lrc_.get());
    toggled->setVisible(!toggled->isVisible());
    btn_lrc->SetChecked(toggled->isVisible());
    pmv_lrc->setChecked(toggled->isVisible());
}

void TQorMain::mEQClick(QAction* item) {
    item->setChecked(true);
    // The item's data is the preset number passed to ApplyEqualizer.
    ApplyEqualizer(item->data().toInt());
}

// ---- Folders ----------------------------------------------------------------------------

void TQorMain::pmm_opensClick() {
    OpenFolder(values_.MusicFolder);
}
void TQorMain::pmm_lrcClick() {
    OpenFolder(values_.LyricFolder);
}

std::string TQorMain::PickFolder(const std::string& current, const std::string& fallback,
                                 const char* title, const char* settingPath) {
    TDKConfig config(values_.DataFolder + kConfigFileName, kConfigRoot);
    // An empty current folder falls back, for example to DataFolder + "music".
    std::string folder = current.empty() ? fallback : current;
    // If the folder does not exist, no picker is shown, and that folder is written and returned
    // unchanged.
    if (DirectoryExists(folder)) {
        const QString chosen =
            ChooseFolder(QString::fromUtf8(title), QString::fromStdString(folder));
        if (!chosen.isEmpty())
            folder = IncludeTrailingSlash(chosen.toStdString());
    }
    // Written back also when the picker was cancelled or not shown.
    config.WriteString(settingPath, "PATH", folder);
    // A failed save shows the config's last error. A successful save may still produce a notice
    // about settings kept aside.
    if (!config.Save())
        ports_->ShowNotice("设置无法保存：" + config.LastError());
    else if (const std::string notice = SettingsKeptAsideNotice(config); !notice.empty())
        ports_->ShowNotice(notice);
    return folder;
}

void TQorMain::pmm_sdownClick() {
    values_.MusicFolder = PickFolder(values_.MusicFolder, values_.DataFolder + "music",
                                     "选择歌曲缓存目录", "Window/MUSIC");
}

void TQorMain::pmm_setdownClick() {
    values_.LyricFolder = PickFolder(values_.LyricFolder, values_.DataFolder + "lrc",
                                     "选择歌词存放目录", "Window/LRC");
}

void TQorMain::pmm_aboutClick() {
    ShowAbout();
}

void TQorMain::tmr_chkTimer() {
    // glibc's malloc_trim with a pad of 0 returns free heap memory to the system, keeping no extra
    // space at the heap's top.
    malloc_trim(0);
}

}  // namespace velmo
