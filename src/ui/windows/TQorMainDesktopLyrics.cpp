// The main window's side of the desktop lyrics: creating the strip and its button bar,
// what the bar's buttons do to the lyric window and the lyric button, and the strip's
// stored position.
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <vector>

#include "core/config/Settings.h"
#include "core/config/TDKConfig.h"
#include "core/shell/DesktopLyricPlacement.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/lyrics/TDDLrcShow.h"
#include "ui/windows/MainWindowPorts.h"
#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorDlrcButton.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"

namespace velmo {

void TQorMain::CreateDesktopLyrics() {
    deskTopLrc_ = std::make_unique<TQorDeskTopLrc>();
    forms_.Add(deskTopLrc_.get());
    if (const std::string notice = deskTopLrc_->PlacementNotice(); !notice.empty()) {
        // Told once, when the window is up, beside whatever start-up had to say.
        QTimer::singleShot(0, this, [this, notice] {
            const std::string shown = lbl_stack->text().toStdString();
            ports_->ShowNotice(shown.empty() ? notice : shown + "；" + notice);
        });
    }
    dlrcButton_ = std::make_unique<TQorDlrcButton>(*deskTopLrc_);
    TQorDlrcButton& bar = *dlrcButton_;
    bar.OnOffset = [this](int deltaMs) {
        TDDLrcShow& lyric = *lrc_->lrcshw_min;
        lyric.SetLrcOffset(lyric.LrcOffset() + deltaMs);
        lyric.update();
    };
    bar.OnSearch = [this] { OpenLyricSearch(); };
    // From now on the lyric button toggles the lyric window; it stays checked, as the
    // lyric window takes the strip's place.
    bar.OnSwitchToWindow = [this] {
        values_.LyricMode = AppValues::LyricModes::LyricWindow;
        lrc_->show();
        lrc_->raise();
    };
    bar.OnCloseLyrics = [this] {
        btn_lrc->SetChecked(false);
        pmv_lrc->setChecked(false);
    };
}

void TQorMain::RestoreStripPosition(TDKConfig& config) {
    std::vector<WindowRect> screens;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->availableGeometry();
        screens.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    const std::optional<StripPosition> p = RestorableStripPosition(
        ReadStripPosition(config), deskTopLrc_->width(), deskTopLrc_->height(), screens);
    if (!p)
        return;
    // The bar keeps its place relative to the strip.
    const QPoint delta = QPoint(p->left, p->top) - deskTopLrc_->pos();
    deskTopLrc_->move(p->left, p->top);
    dlrcButton_->move(dlrcButton_->pos() + delta);
}

}  // namespace velmo
