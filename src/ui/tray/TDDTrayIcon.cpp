/*
 * Wraps a QSystemTrayIcon for the player: the constructor turns the tray's activations, the
 * animation timer and the session manager's commit request into member calls, and Loaded() then
 * puts the icon into the tray. WriteEnabled and FollowTray keep enabled_ (the icon is in a tray)
 * apart from wanted_ (the owner asked for it), and the poll timer, running while the icon is
 * wanted, brings the two together as trays appear or vanish. Each activation becomes one or two
 * Click kinds, which restore, open the menu and fire the matching event. Minimize records the
 * visible windows in hidden_, and Restore shows them again.
 */
#include "ui/tray/TDDTrayIcon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

#include <algorithm>

#include "ui/tray/AppIcon.h"

namespace velmo {

namespace {

// Counts code points, not UTF-16 units, so a cut never splits a surrogate pair; a 200-character
// hint keeps its first 127.
QString CutHint(const QString& hint) {
    const QList<uint> chars = hint.toUcs4();
    if (chars.size() <= TDDTrayIcon::kMaxHint)
        return hint;
    // toUcs4 gives uint values of the same width as char32_t, so the list's buffer is read in
    // place.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()),
                             TDDTrayIcon::kMaxHint);
}

}  // namespace

TDDTrayIcon::TDDTrayIcon(QWidget* app, QObject* parent) : QObject(parent), app_(app) {
    tray_.setIcon(ApplicationIconOrOwn());
    animation_.setInterval(1000);
    connect(&animation_, &QTimer::timeout, this, [this] { AnimationStep(); });
    trayPoll_.setInterval(kTrayPollMs);
    connect(&trayPoll_, &QTimer::timeout, this, [this] { FollowTray(); });
    connect(&tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
    connect(&tray_, &QSystemTrayIcon::messageClicked, this, [this] { Fire(OnBalloonHintClick); });
#ifndef QT_NO_SESSIONMANAGER
    // Cancelling the session asks the session manager to stop the logout when OnQueryEndSession
    // has cleared its flag.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& session) {
        if (!QueryEndSession())
            session.cancel();
    });
#endif
    // The icon is wanted from the start; Loaded() puts it into the tray once the owner
    // has set its hint and menu.
    enabled_ = true;
    wanted_ = true;
}

TDDTrayIcon::~TDDTrayIcon() {
    tray_.hide();
}

void TDDTrayIcon::Loaded() {
    ApplyIconIndex();
    if (enabled_)
        WriteEnabled(true, true);
}

// With force set, Loaded and FollowTray redo the showing even when enabled_ already equals on.
void TDDTrayIcon::WriteEnabled(bool on, bool force) {
    if (on == enabled_ && !force)
        return;
    // Recorded before the tray is looked at, so a request made while no tray exists is kept for
    // the poll.
    wanted_ = on;
    if (!on) {
        trayPoll_.stop();
        tray_.hide();
        enabled_ = false;
        return;
    }
    // Watched while wanted: a tray that comes later gets the icon, a tray that goes
    // gives the hidden windows back.
    trayPoll_.start();
    // Without a tray enabled_ stays false, so Minimize minimises normally instead of hiding
    // windows that no icon could bring back.
    if (!TrayAvailable()) {
        tray_.hide();
        enabled_ = false;
        return;
    }
    tray_.show();
    enabled_ = true;
}

void TDDTrayIcon::FollowTray() {
    const bool available = TrayAvailable();
    if (enabled_ && !available) {
        tray_.hide();
        enabled_ = false;
        if (!hidden_.empty())
            Restore();  // nothing would bring them back otherwise
    } else if (!enabled_ && available && wanted_) {
        WriteEnabled(true, true);
    }
}

void TDDTrayIcon::SetAnimate(bool on) {
    if (on)
        animation_.start();
    else
        animation_.stop();
}

void TDDTrayIcon::SetHint(const QString& hint) {
    if (hint == hint_)
        return;
    hint_ = hint;
    tray_.setToolTip(CutHint(hint));
}

void TDDTrayIcon::SetIcons(std::vector<QIcon> icons) {
    icons_ = std::move(icons);
    ApplyIconIndex();
}

void TDDTrayIcon::SetIconIndex(int index) {
    iconIndex_ = index;
    ApplyIconIndex();
}

// A negative index, one past the end, or an empty list falls back to the application's icon.
void TDDTrayIcon::ApplyIconIndex() {
    const bool inList = iconIndex_ >= 0 && iconIndex_ < static_cast<int>(icons_.size());
    tray_.setIcon(inList ? icons_[iconIndex_] : ApplicationIconOrOwn());
}

void TDDTrayIcon::AnimationStep() {
    if (icons_.empty())
        return;
    // With three icons, index 2 steps to 3, which is out of range, so the animation wraps to 0; a
    // stray -5 steps to -4 and also restarts at 0.
    const int next = iconIndex_ + 1;
    SetIconIndex(next >= 0 && next < static_cast<int>(icons_.size()) ? next : 0);
}

void TDDTrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
    // The tray reports presses and double clicks; a press stands for both its down and
    // its up, so a menu set to open on the right button's release opens.
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            Click(TDDTrayIconClicks::ticLeftClick);
            Click(TDDTrayIconClicks::ticLeftClickUp);
            break;
        case QSystemTrayIcon::DoubleClick:
            Click(TDDTrayIconClicks::ticLeftDblClick);
            break;
        case QSystemTrayIcon::Context:
            Click(TDDTrayIconClicks::ticRightClick);
            Click(TDDTrayIconClicks::ticRightClickUp);
            break;
        default:
            break;
    }
}

void TDDTrayIcon::Click(TDDTrayIconClicks kind) {
    if (kind == TDDTrayIconClicks::ticNone)
        return;
    // Restore runs before the menu opens, so when both are set to one kind, the menu does not
    // block that restore.
    if (restoreOn_ == kind)
        Restore();
    if (popupMenuOn_ == kind)
        ShowPopupMenu();
    switch (kind) {
        case TDDTrayIconClicks::ticLeftClick:
            Fire(OnLButtonDown);
            break;
        case TDDTrayIconClicks::ticLeftDblClick:
            Fire(OnLButtonDblClick);
            break;
        case TDDTrayIconClicks::ticLeftClickUp:
            Fire(OnLButtonUp);
            break;
        case TDDTrayIconClicks::ticRightClick:
            Fire(OnRButtonDown);
            break;
        case TDDTrayIconClicks::ticRightDblClick:
            Fire(OnRButtonDblClick);
            break;
        case TDDTrayIconClicks::ticRightClickUp:
            Fire(OnRButtonUp);
            break;
        case TDDTrayIconClicks::ticNone:
            break;
    }
}

void TDDTrayIcon::ShowPopupMenu() {
    if (!popupMenu_)
        return;
    const QPoint at = QCursor::pos();
    if (app_ && app_->isVisible())
        app_->activateWindow();
    // Set before the menu opens and cleared once by the single-shot connection when it hides;
    // Restore does nothing in between.
    menuShowing_ = true;
    connect(
        popupMenu_, &QMenu::aboutToHide, this, [this] { menuShowing_ = false; },
        Qt::SingleShotConnection);
    popupMenu_->popup(at);
}

std::vector<QWidget*> TDDTrayIcon::Windows() const {
    if (AppWindows)
        return AppWindows();
    return app_ ? std::vector<QWidget*>{app_} : std::vector<QWidget*>{};
}

void TDDTrayIcon::Minimize() {
    if (enabled_ && hideOnMinimize_) {
        // Only the windows showing now come back on restore.
        hidden_.clear();
        for (QWidget* w : Windows())
            if (w && w->isVisible()) {
                hidden_.emplace_back(w);
                w->hide();
            }
    } else if (app_) {
        app_->showMinimized();
    }
    Fire(OnMinimizeApp);
}

void TDDTrayIcon::Restore() {
    // restoring_ stops a nested Restore, for example one started from OnRestoreApp or from a
    // window being shown.
    if (menuShowing_ || restoring_)
        return;
    restoring_ = true;
    // QPointer entries become null for windows deleted since they were hidden, and these are
    // skipped.
    for (const QPointer<QWidget>& w : hidden_)
        if (w)
            w->show();
    hidden_.clear();
    if (app_) {
        // Only the minimised bit is cleared, so a maximised or full-screen state survives the
        // restore.
        app_->setWindowState(app_->windowState() & ~Qt::WindowMinimized);
        app_->show();
        app_->raise();
        app_->activateWindow();
    }
    Fire(OnRestoreApp);
    restoring_ = false;
}

bool TDDTrayIcon::QueryEndSession() {
    bool allow = true;
    if (OnQueryEndSession)
        OnQueryEndSession(this, allow);
    return allow;
}

void TDDTrayIcon::EndSession() {
    Fire(OnEndSession);
    tray_.hide();
}

}  // namespace velmo
