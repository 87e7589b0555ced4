#pragma once
// The skin the player starts with, read once and applied in two steps. Before the main
// window's first paint: the main window whole with the desktop strip's looks (they stand
// in its element and name no image), and the share and lyric windows' sizes, which
// placing them needs. After it: the share and lyric windows whole, whose images (the share
// window's frame alone outweighs the main window's) the first picture does not need. A
// window about to show before then is dressed first.

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

#include "ui/skin/SkinTargets.h"
#include "ui/skin/TDDSkin.h"

class QWidget;

namespace velmo {

class StagedSkin : public QObject {
  public:
    // `dressOthersNow` is the main window's way of dressing the other windows (it decides
    // what a failure means); it runs when one of them is about to show while they wait.
    explicit StagedSkin(std::function<void()> dressOthersNow);

    // Reads `path` and dresses windows.main and the strip, giving the share and lyric
    // windows their sizes. Empty when the main window is dressed: the other windows' part
    // then waits. Otherwise why not (as TDDSkin::LoadSkinReporting says it), and nothing
    // waits. Images found in `prefetched` are taken from there.
    std::string DressMain(TDDSkin& skin, const std::string& path, const SkinTargets& windows,
                          SkinImagePrefetch* prefetched = nullptr);
    // Whether the other windows still wait for their part.
    bool Pending() const { return pending_.has_value(); }
    // Dresses the other windows from the text read before, once. Empty when they are
    // dressed or nothing waited; otherwise why not.
    std::string DressOthers(TDDSkin& skin);
    // A whole load has dressed every window since: the waiting part would undo it.
    void Drop();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Unwatch();

    std::function<void()> dressOthersNow_;
    std::optional<SkinSource> pending_;
    SkinTargets others_;
    QPointer<QWidget> watched_[2];
};

}  // namespace velmo
