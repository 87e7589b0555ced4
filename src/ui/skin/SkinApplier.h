#pragma once
// Hands the elements of a skin.xml walk to their handlers: a window element to the
// window it selected, every control element by its name to the handler of that kind.
// Unknown names, ids and windows are passed over. Windows missing from the targets are
// passed over too, except that those named in `sizeOnly` take their size: placing the
// windows needs that before their images are wanted. On a high-density screen the images
// come from the skin's "@2x" files where it has them.

#include <string>

#include "core/skin/SkinFileReader.h"
#include "ui/skin/SkinTargets.h"

namespace velmo {

class SkinImagePrefetch;
class TSkinnedWindow;

class SkinApplier : public SkinVisitor {
  public:
    // Images found in `prefetched` are taken from there instead of their files.
    // Images are loaded at the scale the screens want (SkinImageScaleOfScreens).
    SkinApplier(const SkinTargets& windows, std::string skinFolder,
                const SkinTargets& sizeOnly = {}, SkinImagePrefetch* prefetched = nullptr);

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
    int imageScale_ = 1;
    bool mainDressed_ = false;
};

// The image scale for the screens there are now (SkinImageScale of their highest device
// pixel ratio; 1 without any). A skin is loaded at this scale; a window on a screen of
// lower ratio shows its images scaled down smoothly.
int SkinImageScaleOfScreens();

}  // namespace velmo
