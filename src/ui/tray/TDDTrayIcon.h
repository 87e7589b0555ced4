#pragma once
// The notification-area icon: restores the player or opens a pop-up menu when it is
// clicked, and lets the player live in the tray while minimised (its windows are hidden
// and come back from the icon). Without a system tray the icon stays off and minimising
// minimises normally, so the player can always be got back from the task bar.

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace velmo {

// The clicks the icon can be told to act on.
enum class TDDTrayIconClicks {
    ticNone,
    ticLeftClick,      // left button down
    ticLeftDblClick,   // left double click
    ticLeftClickUp,    // left button up
    ticRightClick,     // right button down
    ticRightDblClick,  // right double click
    ticRightClickUp,   // right button up
};

class TDDTrayIcon : public QObject {
    Q_OBJECT

  public:
    // The longest tool tip shown; longer hints are cut.
    static constexpr int kMaxHint = 127;
    // How often a missing tray is looked for again.
    static constexpr int kTrayPollMs = 2000;

    using NotifyEvent = std::function<void(TDDTrayIcon*)>;

    // `app` is the window that is restored and minimised (the main window).
    explicit TDDTrayIcon(QWidget* app, QObject* parent = nullptr);
    ~TDDTrayIcon() override;
    TDDTrayIcon(const TDDTrayIcon&) = delete;
    TDDTrayIcon& operator=(const TDDTrayIcon&) = delete;

    // Puts the icon into the tray (when Enabled), once hint, menu and icons are set.
    void Loaded();

    bool Animate() const { return animation_.isActive(); }
    void SetAnimate(bool on);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { WriteEnabled(on, false); }
    bool HideOnMinimize() const { return hideOnMinimize_; }
    void SetHideOnMinimize(bool on) { hideOnMinimize_ = on; }
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& hint);
    QMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    const std::vector<QIcon>& Icons() const { return icons_; }
    void SetIcons(std::vector<QIcon> icons);
    int IconIndex() const { return iconIndex_; }
    void SetIconIndex(int index);
    int Interval() const { return animation_.interval(); }
    void SetInterval(int ms) { animation_.setInterval(ms); }
    TDDTrayIconClicks RestoreOn() const { return restoreOn_; }
    void SetRestoreOn(TDDTrayIconClicks click) { restoreOn_ = click; }
    TDDTrayIconClicks PopupMenuOn() const { return popupMenuOn_; }
    void SetPopupMenuOn(TDDTrayIconClicks click) { popupMenuOn_ = click; }

    // The windows that minimising hides and restoring shows again; without it, the app
    // window alone.
    std::function<std::vector<QWidget*>()> AppWindows;
    // Whether a tray is there to hold the icon; tests replace it.
    std::function<bool()> TrayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;

    NotifyEvent OnBalloonHintHide, OnBalloonHintClose, OnBalloonHintClick;
    NotifyEvent OnMinimizeApp, OnRestoreApp;
    NotifyEvent OnLButtonDown, OnLButtonUp, OnLButtonDblClick;
    NotifyEvent OnRButtonDown, OnRButtonUp, OnRButtonDblClick;
    NotifyEvent OnEndSession;
    std::function<void(TDDTrayIcon*, bool& allowSessionToEnd)> OnQueryEndSession;

    // A click of one kind on the icon: restore and/or open the menu as set, then the
    // kind's event. The icon's own clicks arrive here.
    void Click(TDDTrayIconClicks kind);
    // Hides the player's windows into the tray, or minimises normally without one.
    void Minimize();
    // Shows the player's windows again and brings the app window to the front.
    void Restore();
    // What the tray reports about the icon, turned into clicks.
    void Activated(QSystemTrayIcon::ActivationReason reason);
    // Looks whether the tray came or went (run every kTrayPollMs while the icon is wanted):
    // a tray that comes takes the icon, one that goes gives the hidden windows back.
    void FollowTray();
    // Opens the pop-up menu at the cursor.
    void ShowPopupMenu();
    // Asked before the session ends; true lets it end.
    bool QueryEndSession();
    // The session ends: the icon goes.
    void EndSession();

    // What the tray shows: the icon and the tool tip.
    QIcon ShownIcon() const { return tray_.icon(); }
    QString ShownHint() const { return tray_.toolTip(); }
    bool IconVisible() const { return tray_.isVisible(); }
    bool MenuShowing() const { return menuShowing_; }

  private:
    void WriteEnabled(bool on, bool force);
    void ApplyIconIndex();
    void AnimationStep();
    std::vector<QWidget*> Windows() const;
    void Fire(const NotifyEvent& event) {
        if (event)
            event(this);
    }

    QWidget* app_;
    QSystemTrayIcon tray_;
    QTimer animation_;
    QTimer trayPoll_;  // looks for a tray that was missing when the icon was wanted
    bool enabled_ = false;
    bool wanted_ = false;  // Enabled was set true, whether or not a tray took the icon
    bool hideOnMinimize_ = true;
    QString hint_;
    QPointer<QMenu> popupMenu_;
    std::vector<QIcon> icons_;
    int iconIndex_ = 0;
    TDDTrayIconClicks restoreOn_ = TDDTrayIconClicks::ticLeftDblClick;
    TDDTrayIconClicks popupMenuOn_ = TDDTrayIconClicks::ticRightClickUp;
    std::vector<QPointer<QWidget>> hidden_;  // windows Minimize hid
    bool menuShowing_ = false;
    bool restoring_ = false;
};

}  // namespace velmo
