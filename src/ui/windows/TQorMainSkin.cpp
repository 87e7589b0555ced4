// The main window's skin: the skin loaded at start and by the skin menu, the fall-back
// to another installed skin when the chosen one cannot dress the window, and the size
// the user gave the window, kept across a switch.

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "core/base/Trace.h"
#include "core/skin/SkinAttributes.h"
#include "core/skin/SkinFallback.h"
#include "ui/skin/TDDSkin.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TQorShare.h"

namespace velmo {

void TQorMain::LoadChosenSkin() {
    const std::string chosen = values_.SkinName;
    std::string used;
    for (const std::string& name :
         SkinFallbackOrder(chosen, InstalledSkinNames(values_.ProgramFolder))) {
        values_.SkinName = name;
        const std::string failure =
            skin_->LoadSkinReporting(values_.SkinFolder() + "skin.xml", SkinWindows());
        if (failure.empty()) {
            used = name;
            break;
        }
        Trace("skin", name + ": " + failure);
    }
    // With no skin at all the choice stays as it was, for the next start to try again.
    values_.SkinName = used.empty() ? chosen : used;
    CheckSkinItem(values_.SkinName);
    const std::string notice = SkinFallbackNotice(chosen, used);
    if (!notice.empty()) {
        lbl_stack->setText(QString::fromStdString(notice));
        // A long skin name may not fit the status line; the tip shows it all.
        lbl_stack->setToolTip(QString::fromStdString(notice));
    }
}

void TQorMain::CheckSkinItem(const std::string& name) {
    for (QAction* item : pmm_skin->actions())
        if (item->isCheckable())
            item->setChecked(item->data().toString().toStdString() == name);
}

void TQorMain::mSkinClick(QAction* item) {
    item->setChecked(true);
    const QSize userSize = size();
    // The windows vanish while they are rebuilt, and always come back.
    std::vector<QWidget*> shown;
    for (ListedForm* f : forms_.Forms()) {
        if (f->FormWidget()->isVisible() && !f->FormWidget()->isMinimized()) {
            shown.push_back(f->FormWidget());
            f->FormWidget()->showMinimized();
        }
    }
    values_.SkinName = item->data().toString().toStdString();
    LoadChosenSkin();
    // The skin placed its controls for its own size; the window then goes back to the
    // user's size as far as the new limits allow, and the controls follow their anchors.
    SetClientWidth(userSize.width());
    SetClientHeight(userSize.height());
    if (share_->isVisible()) {
        share_->hide();
        share_->show();
    }
    update();
    for (QWidget* w : shown)
        w->showNormal();
}

}  // namespace velmo
