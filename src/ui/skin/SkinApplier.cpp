/*
 * Routes the window and control elements of a skin walk to the handlers in SkinElements.h. The
 * constructor fixes the image scale once, from the screens present at that moment. Every
 * SkinAttributes built afterwards carries that scale, along with the skin folder and the prefetch
 * cache. A window element dresses its target when one is given; otherwise it only sizes the
 * matching size-only window. mainDressed_ records a dressed main window, and ApplySkinReporting
 * checks it afterwards.
 */
#include "ui/skin/SkinApplier.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "ui/skin/SkinElements.h"
#include "ui/windows/SkinnedWindow.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TQorShare.h"

namespace velmo {

// Starting at 1.0 means no screens, or only low-density ones, give SkinImageScale(1.0). With
// screens of ratio 1.0 and 2.0, the maximum 2.0 is passed.
int SkinImageScaleOfScreens() {
    qreal ratio = 1.0;
    for (const QScreen* screen : QGuiApplication::screens())
        ratio = std::max(ratio, screen->devicePixelRatio());
    return SkinImageScale(ratio);
}

SkinApplier::SkinApplier(const SkinTargets& windows, std::string skinFolder,
                         const SkinTargets& sizeOnly, SkinImagePrefetch* prefetched)
    : windows_(windows),
      sizeOnly_(sizeOnly),
      folder_(std::move(skinFolder)),
      prefetched_(prefetched),
      imageScale_(SkinImageScaleOfScreens()) {}

void SkinApplier::ApplyWindow(SkinWindowId window, const SkinElement& element) {
    TSkinnedWindow* target = nullptr;
    if (window == SkinWindowId::Main)
        target = windows_.main;
    else if (window == SkinWindowId::Share)
        target = windows_.share;
    else if (window == SkinWindowId::Lrc)
        target = windows_.lrc;
    // The size-only attributes are built without prefetch or scale, since only the size is taken
    // from them.
    if (target)
        ApplyWindowElement(*target, SkinAttributes(element, folder_, prefetched_, imageScale_));
    else if (TSkinnedWindow* sized = SizeOnlyWindow(window))
        ApplyWindowSize(*sized, SkinAttributes(element, folder_));
    // Only a main window in the dress targets counts. Sizing a size-only main window leaves
    // mainDressed_ false.
    if (window == SkinWindowId::Main && target)
        mainDressed_ = true;
}

TSkinnedWindow* SkinApplier::SizeOnlyWindow(SkinWindowId window) const {
    if (window == SkinWindowId::Main)
        return sizeOnly_.main;
    if (window == SkinWindowId::Share)
        return sizeOnly_.share;
    if (window == SkinWindowId::Lrc)
        return sizeOnly_.lrc;
    return nullptr;
}

// Attributes are built before the kind is checked. A name that matches no branch falls through
// every branch and is ignored.
void SkinApplier::ApplyControl(SkinWindowId window, const SkinElement& element) {
    const SkinAttributes a(element, folder_, prefetched_, imageScale_);
    const std::string& kind = element.name;
    if (kind == "button")
        ApplyButtonElement(windows_, window, a);
    else if (kind == "ckbutton")
        ApplyCheckButtonElement(windows_, window, a);
    else if (kind == "label")
        ApplyLabelElement(windows_, window, a);
    else if (kind == "scrolltext")
        ApplyScrollTextElement(windows_, a);
    else if (kind == "slider")
        ApplySliderElement(windows_, a);
    else if (kind == "list")
        ApplyListElement(windows_, a);
    else if (kind == "visual")
        ApplyVisualElement(windows_, a);
    else if (kind == "panel")
        ApplyPanelElement(windows_, a);
    else if (kind == "text")
        ApplyTextElement(windows_, a);
}

}  // namespace velmo
