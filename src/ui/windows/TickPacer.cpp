#include "ui/windows/TickPacer.h"

#include <QEvent>

#include "core/player/TickPace.h"

namespace velmo {

namespace {

// Minimised windows stay "visible" to Qt; neither shows anything on the screen.
bool Seen(const QWidget* w) {
    return w && w->isVisible() && !w->isMinimized();
}

}  // namespace

TickPacer::TickPacer(QWidget& mainWindow, QWidget& lyricWindow, QWidget& strip, Apply apply)
    : main_(&mainWindow), lyricWindow_(&lyricWindow), strip_(&strip), apply_(std::move(apply)) {
    for (QWidget* w : {&mainWindow, &lyricWindow, &strip})
        w->installEventFilter(this);
}

TickPacer::~TickPacer() {
    for (QWidget* w : {main_.data(), lyricWindow_.data(), strip_.data()})
        if (w)
            w->removeEventFilter(this);
}

bool TickPacer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            UpdateLater();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void TickPacer::UpdateLater() {
    // A show or hide often comes with more (the lyric button follows the window it
    // toggles, minimising hides every child): the periods are worked out once, after.
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Update(); }, Qt::QueuedConnection);
}

void TickPacer::Update() {
    pending_ = false;
    const int periods = TickPeriodsFor(Seen(main_), Seen(lyricWindow_) || Seen(strip_));
    if (periods == periods_)
        return;
    periods_ = periods;
    if (apply_)
        apply_(periods);
}

}  // namespace velmo
