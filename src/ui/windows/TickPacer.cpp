#include "ui/windows/TickPacer.h"

#include <QEvent>

#include <algorithm>

#include "core/audio/TAudioEngine.h"
#include "core/player/TickPace.h"

namespace velmo {

namespace {

// Minimised windows stay "visible" to Qt; neither shows anything on the screen.
bool Seen(const QWidget* w) {
    return w && w->isVisible() && !w->isMinimized();
}

}  // namespace

TickPacer::TickPacer(QWidget& mainWindow, QWidget& lyricWindow, QWidget& strip, Targets targets)
    : main_(&mainWindow), lyricWindow_(&lyricWindow), strip_(&strip), targets_(std::move(targets)) {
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
    // toggles, minimising hides every child): the pace is worked out once, after.
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Update(); }, Qt::QueuedConnection);
}

void TickPacer::Update() {
    pending_ = false;
    const bool mainSeen = Seen(main_);
    const bool lyricWindowSeen = Seen(lyricWindow_);
    const bool stripOnly = !mainSeen && !lyricWindowSeen && Seen(strip_);
    const int periods = TickPeriodsFor(mainSeen, lyricWindowSeen || stripOnly);
    if (periods == periods_ && stripOnly == stripOnly_)
        return;
    periods_ = periods;
    stripOnly_ = stripOnly;
    if (targets_.pace)
        targets_.pace(periods);
    // Following the strip's lines starts with a tick, which finds the next line.
    if (targets_.tickEvery)
        targets_.tickEvery(stripOnly ? 1 : periods);
}

void TickPacer::LineShown(int msUntilNextLine) {
    if (!targets_.tickEvery)
        return;
    if (!stripOnly_) {
        // After a seek the engine ticks every period for a while; back to the pace.
        targets_.tickEvery(periods_);
        return;
    }
    // The first tick after the next line has started: a period at least.
    const int wait = msUntilNextLine < 0 ? kStripWaitPeriods
                                         : std::clamp(msUntilNextLine / TAudioEngine::kTickMs + 1,
                                                      1, kStripWaitPeriods);
    targets_.tickEvery(wait);
}

void TickPacer::Soon() {
    if (stripOnly_ && targets_.tickEvery)
        targets_.tickEvery(1);
}

}  // namespace velmo
