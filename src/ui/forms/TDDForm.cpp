/*
 * Implements the borderless form. Mouse events either feed its move loop or go to the
 * OnFormMouseDown and OnFormMouseMove callbacks, and size changes keep to the skin limits and
 * reapply the child anchoring. A left press on a borderless, normal-state form showing the arrow
 * cursor starts a move. While the loop runs, pointer moves go to Track, and letting go of the left
 * button ends it.
 */
#include "ui/forms/TDDForm.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace velmo {

namespace {

MouseInfo InfoOf(const QMouseEvent* event, bool doubleClick) {
    MouseInfo info;
    info.button = event->button();
    info.modifiers = event->modifiers();
    info.pos = event->position().toPoint();
    info.doubleClick = doubleClick;
    return info;
}

// Qt's value for no maximum, used wherever a limit of 0 or less means none.
constexpr int kNoLimit = QWIDGETSIZE_MAX;

}  // namespace

TDDForm::TDDForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), anchoring_(*this), loop_(*this) {
    // Hover over the frame reaches the form (for the resize cursors).
    setMouseTracking(true);
}

TDDForm::~TDDForm() = default;

void TDDForm::SetBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    // Changing a window flag makes Qt re-create the window, which hides a form that was shown
    // until it is shown again.
    setWindowFlag(Qt::FramelessWindowHint, style == BorderStyle::bsNone);
}

bool TDDForm::InNormalState() const {
    // Minimized, maximized and full-screen all count as not normal, so none of them lets a press
    // start a drag.
    return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

QRect TDDForm::WorkArea() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a fixed rectangle at the origin serves as the work area.
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TDDForm::SetSizeLimits(const SizeLimits& limits) {
    limits_ = limits;
    setMinimumSize(limits.minWidth, limits.minHeight);
    // A limit of 0 or less maps to no maximum. Example: maxWidth 0 and maxHeight 400 give a
    // maximum of QWIDGETSIZE_MAX by 400.
    setMaximumSize(limits.maxWidth > 0 ? limits.maxWidth : kNoLimit,
                   limits.maxHeight > 0 ? limits.maxHeight : kNoLimit);
}

void TDDForm::SetClientWidth(int width) {
    resize(ConstrainExtent(width, limits_.minWidth, limits_.maxWidth), height());
}

void TDDForm::SetClientHeight(int height) {
    resize(width(), ConstrainExtent(height, limits_.minHeight, limits_.maxHeight));
}

void TDDForm::StartMoveLoop(EdgeZone zone, QPoint globalPos) {
    // A call while the loop already runs is ignored, keeping the first start point and rectangle.
    if (!loop_.Running())
        loop_.Begin(zone, globalPos);
}

bool TDDForm::StartsDrag(const QMouseEvent* event) const {
    // A resize cursor set by EdgeResize makes this false, so the press goes to OnFormMouseDown,
    // where EdgeResize can start the resize instead.
    return Borderless() && event->button() == Qt::LeftButton && InNormalState() &&
           cursor().shape() == Qt::ArrowCursor;
}

void TDDForm::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (StartsDrag(event)) {
        loop_.Begin(EdgeZone::None, event->globalPosition().toPoint());
        return;
    }
    if (OnFormMouseDown)
        OnFormMouseDown(this, InfoOf(event, false));
}

void TDDForm::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (OnFormMouseDown)
        OnFormMouseDown(this, InfoOf(event, true));
}

void TDDForm::mouseMoveEvent(QMouseEvent* event) {
    if (loop_.Running()) {
        loop_.Track(event->globalPosition().toPoint(), event->modifiers());
        return;
    }
    if (OnFormMouseMove)
        OnFormMouseMove(this, InfoOf(event, false));
}

void TDDForm::mouseReleaseEvent(QMouseEvent* event) {
    // The loop ends only once the left button is up; letting go of another button mid-drag keeps
    // it running.
    if (loop_.Running() && !(event->buttons() & Qt::LeftButton))
        loop_.End();
}

void TDDForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Runs after the base handler so children are placed against the new size.
    anchoring_.Apply();
}

}  // namespace velmo
