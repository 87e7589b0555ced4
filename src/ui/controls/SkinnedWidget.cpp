#include "ui/controls/SkinnedWidget.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "core/gfx/TDDBitmap32.h"
#include "ui/controls/PopupMenus.h"
#include "ui/controls/SkinBackgroundSource.h"
#include "ui/gfx/BitmapImage.h"

namespace velmo {

namespace {

MouseInfo InfoOf(const QMouseEvent* event, bool doubleClick = false) {
    MouseInfo info;
    info.button = event->button();
    info.modifiers = event->modifiers();
    info.pos = event->position().toPoint();
    info.doubleClick = doubleClick;
    return info;
}

}  // namespace

SkinnedWidget::SkinnedWidget(QWidget* parent) : QWidget(parent) {
    // Every pixel of the rectangle is painted: nothing behind needs to be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Hover looks follow every pointer move, not only moves with a button down.
    setMouseTracking(true);
}

SkinnedWidget::~SkinnedWidget() = default;

QMenu* SkinnedWidget::PopupMenu() const {
    return popupMenu_;
}

void SkinnedWidget::SetPopupMenu(QMenu* menu) {
    popupMenu_ = menu;
}

void SkinnedWidget::Repaint() {
    // Queued, not painted on the spot: several changes in one pass of the event loop
    // (a tick moving a slider and the spectrum) make one paint, and a paint never waits
    // for a round trip to the display server.
    update();
}

int SkinnedWidget::ComposeScale() const {
    // The skinned form's it sits on (through panels and lists): its background was
    // rendered from images of that scale.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (const auto* source = dynamic_cast<const SkinBackgroundSource*>(w))
            return source->SkinScale();
    return 1;
}

void SkinnedWidget::ComposeBackdrop(TDDBitmap32&) {}
void SkinnedWidget::Draw(TDDBitmap32&) {}
void SkinnedWidget::MouseDown(const MouseInfo& info) {
    RaiseMouseDown(info);
}
void SkinnedWidget::MouseMove(const MouseInfo& info) {
    RaiseMouseMove(info);
}
void SkinnedWidget::MouseUp(const MouseInfo& info) {
    SharedMouseRelease(info);
}

void SkinnedWidget::DoMouseEnter() {
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void SkinnedWidget::DoMouseLeave() {
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void SkinnedWidget::EnabledChanged() {}
void SkinnedWidget::Resized() {}

void SkinnedWidget::SharedMouseRelease(const MouseInfo& info) {
    if (info.button == Qt::LeftButton)
        RaiseMouseUp(info);
    else if (info.button == Qt::RightButton && HasManualPopupMenu())
        PopupMenuAtCursor();
}

void SkinnedWidget::RaiseMouseDown(const MouseInfo& info) {
    if (OnMouseDown)
        OnMouseDown(this, info);
}

void SkinnedWidget::RaiseMouseMove(const MouseInfo& info) {
    if (OnMouseMove)
        OnMouseMove(this, info);
}

void SkinnedWidget::RaiseMouseUp(const MouseInfo& info) {
    if (OnMouseUp)
        OnMouseUp(this, info);
}

bool SkinnedWidget::HasManualPopupMenu() const {
    return popupMenu_ != nullptr && !MenuAutoPopup(popupMenu_);
}

void SkinnedWidget::PopupMenuAtCursor() {
    PopupMenuAt(popupMenu_, QCursor::pos());
}

void SkinnedWidget::paintEvent(QPaintEvent* event) {
    paintArea_ = event->rect() & rect();
    if (paintArea_.isEmpty())
        return;
    if (!frame_)
        frame_ = std::make_unique<TDDBitmap32>();
    TDDBitmap32& frame = *frame_;
    const int scale = ComposeScale();
    if (frame.Scale() != scale || frame.Width() != width() * scale ||
        frame.Height() != height() * scale) {
        frame.SetSize(width() * scale, height() * scale);
        frame.SetScale(scale);
    }
    // What a fresh bitmap would hold where it will be seen.
    frame.FillRect(paintArea_.left(), paintArea_.top(), paintArea_.right() + 1,
                   paintArea_.bottom() + 1, 0);
    ComposeBackdrop(frame);
    Draw(frame);
    QPainter painter(this);
    DrawComposedToDC(frame, painter, 0, 0, paintArea_);
}

void SkinnedWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden control does not paint; its picture is made again when it shows.
    frame_.reset();
}

void SkinnedWidget::mousePressEvent(QMouseEvent* event) {
    // Every press is taken, used or not, so that its release comes back here.
    event->accept();
    MouseDown(InfoOf(event));
}

void SkinnedWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    MouseDown(InfoOf(event, true));
}

void SkinnedWidget::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton) {
        // Qt holds back enter and leave while a button is down; report the crossing here.
        const bool inside = rect().contains(event->position().toPoint());
        if (inside && !pointerInside_)
            ReportEnter();
        else if (!inside && pointerInside_)
            ReportLeave();
    }
    MouseMove(InfoOf(event));
}

void SkinnedWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    MouseUp(InfoOf(event));
}

void SkinnedWidget::enterEvent(QEnterEvent*) {
    if (!pointerInside_)
        ReportEnter();
}

void SkinnedWidget::leaveEvent(QEvent*) {
    if (pointerInside_)
        ReportLeave();
}

void SkinnedWidget::ReportEnter() {
    pointerInside_ = true;
    DoMouseEnter();
}

void SkinnedWidget::ReportLeave() {
    pointerInside_ = false;
    DoMouseLeave();
}

void SkinnedWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        EnabledChanged();
}

void SkinnedWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Resized();
}

void SkinnedWidget::contextMenuEvent(QContextMenuEvent* event) {
    // A menu with AutoPopup on is Qt's to show; without one the request goes to the parent.
    if (popupMenu_ != nullptr && MenuAutoPopup(popupMenu_)) {
        PopupMenuAt(popupMenu_, event->globalPos());
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace velmo
