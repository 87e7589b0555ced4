#pragma once
// The part of a frame corner that is cut out of the window's shape: every pixel whose
// alpha is below 255, as one-pixel-high runs row by row. Only fully opaque pixels stay
// part of the window; a shape has no partial transparency.

#include <vector>

#include "core/gfx/TDDBitmap32.h"
#include "core/gfx/TRect.h"

namespace velmo {

// The runs of not fully opaque pixels of the piece `piece` of `image`, in the piece's own
// coordinates, top row first. Parts of the piece outside the image count as transparent.
std::vector<TRect> TranslucentRuns(const TDDBitmap32& image, const TSkinRect& piece);

}  // namespace velmo
