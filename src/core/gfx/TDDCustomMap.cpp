/*
 * Implements the size change every map shares: sizes are clamped, an unchanged size is skipped,
 * and storage is reallocated. The change is notified before the resize.
 */
#include "core/gfx/TDDCustomMap.h"

#include <algorithm>

namespace velmo {

bool TDDCustomMap::SetSize(int newWidth, int newHeight) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == width_ && newHeight == height_)
        return false;
    // If Reallocate throws, neither Changed nor OnResize runs.
    Reallocate(width_, height_, newWidth, newHeight);
    Changed();
    DoResize();
    return true;
}

void TDDCustomMap::DoResize() {
    if (OnResize)
        OnResize();
}

}  // namespace velmo
