#pragma once
// Where a TDDBitmap32 meets Qt's images: a zero-copy QImage view of its pixels (for
// QPainter text and drawing), the copy to the screen that ignores alpha, and the
// conversions to and from QImage.

#include <QImage>
#include <QRect>
#include <QRgb>

#include <optional>

#include "core/gfx/TDDBitmap32.h"

class QPainter;

namespace velmo {

// A QImage (Format_ARGB32) over the bitmap's own pixels, without copying: drawing on it
// draws on the bitmap. Its device pixel ratio is the bitmap's scale, so a painter on it
// takes skin units and draws text at the pixels' resolution. Valid while the bitmap
// keeps its size; null for an empty bitmap.
QImage WrapAsQImage(TDDBitmap32& bitmap);

// Copies the whole bitmap to the painter at (x, y) in the painter's coordinates,
// replacing what is there with the colour channels alone: the screen shows a composed
// bitmap as it is, whatever its alpha. A bitmap of scale 2 fills its skin units with its
// pixels (one to one on a screen of ratio 2); a bitmap of scale 1 is enlarged by the
// painter's transform, as any other picture. Nothing for an empty bitmap.
void DrawToDC(const TDDBitmap32& bitmap, QPainter& painter, int x, int y);
// The same for the part `source` (skin units) of the bitmap only (drawn at x + source.x,
// y + source.y):
// a paint request for a small area converts and copies no more than that area.
void DrawToDC(const TDDBitmap32& bitmap, QPainter& painter, int x, int y, const QRect& source);
// The same for a bitmap composed only to be shown: its alpha in `source` is set to
// opaque in place, which spares a converted copy.
void DrawComposedToDC(TDDBitmap32& bitmap, QPainter& painter, int x, int y, const QRect& source);

// A deep copy as a Format_ARGB32 image (alpha kept).
QImage ToQImage(const TDDBitmap32& bitmap);

// Takes a QImage's size and pixels. An image without an alpha channel gives opaque
// pixels; with `transparentColor`, every pixel of that RGB colour gets alpha 0.
void AssignFromQImage(TDDBitmap32& bitmap, const QImage& image,
                      std::optional<QRgb> transparentColor = std::nullopt);

}  // namespace velmo
