#pragma once
// Hands the elements of a skin.xml walk to their handlers: a window element to the
// window it selected, every control element by its name to the handler of that kind.
// Unknown names, ids and windows are passed over. Windows missing from the targets are
// passed over too, except that those named in `sizeOnly` take their size: placing the
// windows needs that before their images are wanted.

#include <string>

#include "core/skin/SkinFileReader.h"
#include "ui/skin/SkinTargets.h"

namespace velmo {

class SkinImagePrefetch;
class TSkinnedWindow;

class SkinApplier : public SkinVisitor {
  public:
    // Images found in `prefetched` are taken from there instead of their files.
    SkinApplier(const SkinTargets& windows, std::string skinFolder,
                const SkinTargets& sizeOnly = {}, SkinImagePrefetch* prefetched = nullptr)
        : windows_(windows),
          sizeOnly_(sizeOnly),
          folder_(std::move(skinFolder)),
          prefetched_(prefetched) {}

    void ApplyWindow(SkinWindowId window, const SkinElement& element) override;
    void ApplyControl(SkinWindowId window, const SkinElement& element) override;

    // Whether a window element dressed the main window (a skin without one leaves the
    // player a black rectangle).
    bool MainWindowDressed() const { return mainDressed_; }

  private:
    TSkinnedWindow* SizeOnlyWindow(SkinWindowId window) const;

    SkinTargets windows_;
    SkinTargets sizeOnly_;
    std::string folder_;
    SkinImagePrefetch* prefetched_;
    bool mainDressed_ = false;
};

}  // namespace velmo
