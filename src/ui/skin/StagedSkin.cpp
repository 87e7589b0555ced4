/*
 * Splits one reading of the startup skin into two applications. DressMain dresses the main window
 * and the desktop strip, and gives the share and lyric windows only their sizes. If that succeeds,
 * it keeps the source in pending_ and watches those two windows. DressOthers applies the kept
 * source to them once. A show event on a watched window while the source waits calls
 * dressOthersNow_, and Drop discards the source and removes the filters.
 */
#include "ui/skin/StagedSkin.h"

#include <QEvent>

#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorShare.h"

namespace velmo {

StagedSkin::StagedSkin(std::function<void()> dressOthersNow)
    : dressOthersNow_(std::move(dressOthersNow)) {}

std::string StagedSkin::DressMain(TDDSkin& skin, const std::string& path,
                                  const SkinTargets& windows, SkinImagePrefetch* prefetched) {
    Drop();
    SkinSource source = SkinSource::Read(path);
    // others_ holds only the share and lyric windows, so the later DressOthers dresses exactly
    // those.
    others_ = {nullptr, windows.share, windows.lrc, nullptr};
    const std::string failure = skin.ApplySkinReporting(
        source, {windows.main, nullptr, nullptr, windows.desktopLrc}, others_, prefetched);
    if (!failure.empty())
        return failure;
    // When the main window failed, nothing is kept and no window is watched.
    pending_ = std::move(source);
    // Any way a window can show (a menu of the tray, a command) passes its show event here
    // before the window maps.
    watched_[0] = others_.share;
    watched_[1] = others_.lrc;
    for (QPointer<QWidget>& w : watched_)
        if (w)
            w->installEventFilter(this);
    return {};
}

std::string StagedSkin::DressOthers(TDDSkin& skin) {
    if (!pending_)
        return {};
    // The source is moved out and Drop runs before applying, so this part runs once and no filter
    // is left to call back into it.
    const SkinSource source = std::move(*pending_);
    Drop();
    return skin.ApplySkinReporting(source, others_);
}

void StagedSkin::Drop() {
    pending_.reset();
    Unwatch();
}

void StagedSkin::Unwatch() {
    // A QPointer slot is null once its window is destroyed, so only live windows lose the filter.
    // Every slot is cleared either way.
    for (QPointer<QWidget>& w : watched_) {
        if (w)
            w->removeEventFilter(this);
        w = nullptr;
    }
}

bool StagedSkin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && pending_ && dressOthersNow_)
        dressOthersNow_();
    // The event is never consumed, so the window still shows.
    return QObject::eventFilter(watched, event);
}

}  // namespace velmo
