// The main window's keys and mouse beyond its buttons, as every desktop player answers
// them: Space plays or pauses, Delete removes the selected entries, Ctrl+O opens files;
// the wheel over the volume slider turns the volume; a right click on the playlist opens
// the playlist's menu and anywhere else the main menu (so the menu stays within reach
// whatever skin loaded); dragging the position slider shows the time it points at.
//
// The playlist view handles its own navigation keys first; keys it leaves alone arrive
// here.

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include "core/player/PlayerController.h"
#include "core/player/TimeText.h"
#include "ui/controls/PopupMenus.h"
#include "ui/controls/TDDSliderBlendEx.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/visual/TDDVIS.h"
#include "ui/windows/MenuItems.h"
#include "ui/windows/TQorMain.h"

namespace velmo {

namespace {

// Volume positions (0 .. 100) one wheel notch moves.
constexpr int kVolumeWheelStep = 5;

bool AnySelected(const TDDPlaylistItems& items) {
    for (int i = 0; i < items.Count(); ++i)
        if (items.Items(i)->Selected)
            return true;
    return false;
}

}  // namespace

void TQorMain::ConnectInput() {
    pmplst = new QMenu(this);
    pmplst->setObjectName("pmplst");
    QAction* deleteItem = AddItem(pmplst, "删除选择文件", [this] { pmdel_delselectClick(); });
    QAction* clearItem = AddItem(pmplst, "清空播放列表", [this] { pmdel_clearlistClick(); });
    pmplst->addSeparator();
    QAction* shuffleItem = AddItem(pmplst, "随机排列", [this] { pmlist_rndClick(); });
    QAction* nameItem = AddItem(pmplst, "按名称排列", [this] { pmlist_nameClick(); });
    QAction* timeItem = AddItem(pmplst, "按时间排列", [this] { pmlist_timerClick(); });
    // Only what applies to the list as it is now can be chosen.
    connect(pmplst, &QMenu::aboutToShow, this,
            [this, deleteItem, clearItem, shuffleItem, nameItem, timeItem] {
                const bool any = PlaylistCount() > 0;
                deleteItem->setEnabled(AnySelected(plst_list->Items()));
                for (QAction* a : {clearItem, shuffleItem, nameItem, timeItem})
                    a->setEnabled(any);
            });

    sldr_volume->SetWheelStep(kVolumeWheelStep);
    sldr_volume->OnWheelMoved = [this](QWidget*) { controller_->VolumeReleased(); };
    sldr_music->OnChange = [this](QWidget*) {
        if (sldr_music->Dragging())
            ShowDragTarget();
    };
}

void TQorMain::ShowDragTarget() {
    // The length half of the display stays; the position half shows where the drag
    // would go.
    const QString shown = lbl_time->text();
    const qsizetype slash = shown.indexOf('/');
    const QString length = slash < 0 ? QString() : shown.mid(slash);
    lbl_time->setText(QString::fromStdString(MinutesSeconds(sldr_music->TargetPosition() * 1000)) +
                      length);
}

void TQorMain::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_Space && mods == Qt::NoModifier && !event->isAutoRepeat()) {
        PlayPause();
    } else if (event->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
        if (AnySelected(plst_list->Items()))
            pmdel_delselectClick();
    } else if (event->key() == Qt::Key_O && mods == Qt::ControlModifier) {
        lbl_openClick();
    } else {
        TSkinnedWindow::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TQorMain::contextMenuEvent(QContextMenuEvent* event) {
    QWidget* under = childAt(event->pos());
    const bool onPlaylist =
        plst_list->isVisible() && under && (under == plst_list || plst_list->isAncestorOf(under));
    if (onPlaylist) {
        // A right click on an entry outside the selection selects that entry, as a left
        // click would; inside the selection the selection stays for the menu to act on.
        const int row = plst_list->ItemAt(plst_list->mapFrom(this, event->pos()));
        if (row >= 0 && !plst_list->Items().Items(row)->Selected)
            plst_list->Model().Press(row, false, false);
        PopupMenuAt(pmplst, event->globalPos());
    } else {
        PopupMenuAt(pm_main, event->globalPos());
    }
    event->accept();
}

}  // namespace velmo
