/*
 * Runs the small bar of controls that shows over the desktop lyric strip. It appears when the
 * pointer hovers the strip's letters, and its buttons call the callbacks its owner set. While the
 * bar is shown, tmr_ck checks every 300 ms, and when the pointer is outside it starts tmr_hide,
 * which hides the bar a second later. Dragging the bar moves the strip and the bar together.
 * Without a compositor the bar is masked so that the strip's letters under it stay visible.
 */
#include "ui/windows/TQorDlrcButton.h"

#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

#include "core/shell/DesktopLyricPlacement.h"
#include "ui/desktop/X11Desktop.h"
#include "ui/windows/TQorDeskTopLrc.h"

namespace velmo {

namespace {

WindowRect ToWindowRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

TQorDlrcButton::TQorDlrcButton(TQorDeskTopLrc& strip)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      strip_(strip) {
    setObjectName("Velmo 桌面歌词操作");
    setWindowTitle("Velmo 桌面歌词操作");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::SizeAllCursor);
    setMouseTracking(true);
    setWindowOpacity(kOpacity / 255.0);
    resize(kDesignWidth, kDesignHeight);

    // Rectangles are in the coordinates of a bar kDesignWidth wide; AnchorRight moves them when
    // the real width differs.
    btn_b5 = FlatButton("<", "后退0.5秒", {80, 6, 23, 22}, &TQorDlrcButton::btn_b5Click);
    btn_f5 = FlatButton(">", "前进0.5秒", {104, 6, 23, 22}, &TQorDlrcButton::btn_f5Click);
    bvl1 = Bevel({136, 5, 9, 23});
    btn_sh = FlatButton("搜索歌词", nullptr, {144, 5, 62, 23}, &TQorDlrcButton::btn_shClick);
    btn_lrcwindow =
        FlatButton("切换", "切换到窗口歌词", {208, 5, 49, 23}, &TQorDlrcButton::btn_lrcwindowClick);
    bvl2 = Bevel({264, 5, 9, 23});
    btn_close = FlatButton("X", "关闭歌词", {272, 6, 23, 22}, &TQorDlrcButton::btn_closeClick);

    tmr_hide.setInterval(1000);
    tmr_ck.setInterval(300);
    connect(&tmr_hide, &QTimer::timeout, this, &TQorDlrcButton::tmr_hideTimer);
    connect(&tmr_ck, &QTimer::timeout, this, &TQorDlrcButton::tmr_ckTimer);
    connect(&strip_, &TQorDeskTopLrc::LettersHovered, this, &TQorDlrcButton::LettersHovered);
    connect(&strip_, &TQorDeskTopLrc::LettersChanged, this, &TQorDlrcButton::FollowLetters);

    // Over the strip, centred on the work area.
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect work = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const WindowRect r = PlaceLyricButtonBar(ToWindowRect(strip_.geometry()), ToWindowRect(work));
    setGeometry(r.left, r.top, r.width, r.height);
    AnchorRight();  // a hidden window hears of its size only when shown
}

TQorDlrcButton::~TQorDlrcButton() = default;

QToolButton* TQorDlrcButton::FlatButton(const char* caption, const char* hint, QRect design,
                                        void (TQorDlrcButton::*click)()) {
    auto* b = new QToolButton(this);  // owned by the bar
    b->setText(QString::fromUtf8(caption));
    if (hint)
        b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f("宋体");
    f.setPixelSize(12);
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 0x80));  // navy
    b->setPalette(p);
    b->setGeometry(design);
    connect(b, &QToolButton::clicked, this, click);
    // Kept with its design rectangle so that AnchorRight can place it again after a resize.
    anchored_.push_back({b, design});
    return b;
}

QFrame* TQorDlrcButton::Bevel(QRect design) {
    // A single sunken line along the bevel's left edge.
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // Only a 2-pixel line is made; this narrower rectangle is the one AnchorRight keeps.
    const QRect r(design.x(), design.y(), 2, design.height());
    line->setGeometry(r);
    anchored_.push_back({line, r});
    return line;
}

void TQorDlrcButton::AnchorRight() {
    // Each child keeps its distance from the right edge: a bar 40 pixels wider than kDesignWidth
    // moves the close button from x 272 to 312, and a narrower bar gives a negative shift.
    const int shift = width() - kDesignWidth;
    for (const Anchored& a : anchored_)
        a.widget->move(a.design.x() + shift, a.design.y());
}

void TQorDlrcButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    AnchorRight();
}

void TQorDlrcButton::FollowLetters() {
    // A composited strip shows its transparent parts as they are, so the bar needs no holes and
    // drops any earlier mask.
    if (strip_.Composited()) {
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    if (!isVisible())
        return;  // shaped when shown
    // Letters() is in strip coordinates, and adding the strip's position minus the bar's brings it
    // into bar coordinates. With the strip at (100,500) and the bar at (300,470) the offset is
    // (-200,30).
    const QRegion holes = strip_.Letters().translated(strip_.pos() - pos());
    setMask(QRegion(rect()) - holes);
}

void TQorDlrcButton::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Each move changes where the letters lie under the bar, so the holes are cut again.
    FollowLetters();
}

void TQorDlrcButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
}

void TQorDlrcButton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    SetWindowClass(*this, "Velmo 桌面歌词操作");
    // The mask was skipped while hidden, so it is made now.
    FollowLetters();
    // The countdown checks run only while there is a bar to hide.
    tmr_ck.start();
}

void TQorDlrcButton::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    tmr_ck.stop();
    tmr_hide.stop();
    // A hide during a drag ends the drag, and the pointer counts as outside until it enters again.
    dragging_ = false;
    pointerInside_ = false;
}

// ---- Actions --------------------------------------------------------------------------

void TQorDlrcButton::btn_b5Click() {
    // The callback is optional; -500 and 500 stand for the half second the tooltips name.
    if (OnOffset)
        OnOffset(-500);
}

void TQorDlrcButton::btn_f5Click() {
    if (OnOffset)
        OnOffset(500);
}

void TQorDlrcButton::btn_shClick() {
    if (OnSearch)
        OnSearch();
}

void TQorDlrcButton::btn_lrcwindowClick() {
    if (OnSwitchToWindow)
        OnSwitchToWindow();
    // The strip and the bar hide even when no callback is set.
    strip_.hide();
    hide();
}

void TQorDlrcButton::btn_closeClick() {
    if (OnCloseLyrics)
        OnCloseLyrics();
    strip_.hide();
    hide();
}

// ---- Showing and hiding ---------------------------------------------------------------

void TQorDlrcButton::LettersHovered() {
    // Hovering the letters cancels a hide that is counting down; a bar already shown is only
    // raised.
    tmr_hide.stop();
    if (isVisible())
        raise();
    else
        show();
}

void TQorDlrcButton::tmr_ckTimer() {
    // A hide already counting is not restarted, so the bar goes one second after that count began.
    if (!pointerInside_ && !tmr_hide.isActive())
        tmr_hide.start();
}

void TQorDlrcButton::tmr_hideTimer() {
    hide();
}

void TQorDlrcButton::enterEvent(QEnterEvent* event) {
    pointerInside_ = true;
    tmr_hide.stop();
    QWidget::enterEvent(event);
}

void TQorDlrcButton::leaveEvent(QEvent* event) {
    pointerInside_ = false;
    QWidget::leaveEvent(event);
}

// ---- Dragging both windows ------------------------------------------------------------

void TQorDlrcButton::mousePressEvent(QMouseEvent* event) {
    // Every press records the origin, but only a left press starts a drag.
    dragOrigin_ = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        dragging_ = true;
}

void TQorDlrcButton::mouseMoveEvent(QMouseEvent* event) {
    tmr_hide.stop();
    if (!dragging_)
        return;
    // The delta is the pointer's distance from the press point, and both windows move by it, so
    // the press point stays under the pointer. A press at (10,10) and a pointer now at (14,9) move
    // both windows by (4,-1).
    const QPoint delta = event->position().toPoint() - dragOrigin_;
    if (delta.isNull())
        return;
    strip_.move(strip_.pos() + delta);
    move(pos() + delta);
    FollowLetters();
}

void TQorDlrcButton::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button's release ends the drag, because only a left press started it.
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

}  // namespace velmo
