#pragma once
// The skin loader: lists the installed skins in the skin menu and applies a skin.xml to
// the player's four windows. It keeps no state between calls; the windows keep what a
// skin gave them until another skin sets it again.

#include <functional>
#include <optional>
#include <string>

#include "ui/skin/SkinTargets.h"

class QAction;
class QMenu;

namespace velmo {

class SkinImagePrefetch;

// A skin.xml read into memory with the folder its image names are relative to, so that
// one reading can dress the windows in more than one step. No text: it could not be read.
struct SkinSource {
    std::string path;
    std::optional<std::string> text;

    static SkinSource Read(const std::string& path);
    std::string Folder() const;
};

class TDDSkin {
  public:
    // One radio item per installed skin (folders below programFolder + "skin/" whose
    // names do not begin with "."), named "skin_1", "skin_2", ..., the one named exactly
    // `skinName` checked. Each item carries the skin's name as its data.
    void BuildSkinMenu(QMenu& skinMenu, const std::string& programFolder,
                       const std::string& skinName, std::function<void(QAction*)> onClick);

    // One radio item per preset of `effectFile` in file order, named "eq_1", "eq_2", ...,
    // captioned with the preset's name and carrying its id as data; the one whose id is
    // `currentId` checked. A damaged file gives the items before the damage.
    void BuildEQMenu(QMenu& eqMenu, const std::string& effectFile, int currentId,
                     std::function<void(QAction*)> onClick);

    // Applies the skin file `path` (its folder is the skin folder). False only when the
    // root's version is not "3.0", with nothing applied. Throws SkinError for a bad
    // colour and GfxError for an image that cannot be loaded, leaving applied whatever
    // came before.
    bool LoadSkin(const std::string& path, const SkinTargets& windows);

    // LoadSkin for a skin the player is to run with: empty when the skin dressed the
    // main window completely, otherwise why it could not (a missing or unreadable file,
    // a wrong version, no main window, a bad value or image). Never throws. Every window
    // repaints afterwards, so nothing drawn from the skin before shows through.
    std::string LoadSkinReporting(const std::string& path, const SkinTargets& windows);

    // The same from a skin read before, for the windows of `dress` only; the windows of
    // `sizeOnly` take just their size and decode no image. Only a load that dresses the
    // main window must find its window element. Images found in `prefetched` are taken
    // from there.
    std::string ApplySkinReporting(const SkinSource& skin, const SkinTargets& dress,
                                   const SkinTargets& sizeOnly = {},
                                   SkinImagePrefetch* prefetched = nullptr);
};

}  // namespace velmo
