/*
 * Maps slider values to thumb pixels and back, snaps pointer offsets to whole values, and derives
 * Positions and percentages from a SliderGeometry. Pixel to value scales by Range over
 * TrackLength, and value to pixel by Range over the axis extent minus the thumb; both round halves
 * to even. The rotator style skips this scaling: its value is 0 .. 100, and its pixel is one
 * picture's offset in a vertical strip.
 */
#include "core/gfx/SliderMapping.h"

#include <cstdlib>

#include "core/gfx/Color32.h"
#include "core/gfx/Rounding.h"

namespace velmo {

namespace {

// The rotator's strip holds 23 pictures, 0 .. 22.
constexpr int kRotatorLastPicture = 22;

}  // namespace

int SliderPixelToValue(const SliderGeometry& g, int pixel) {
    const int track = g.TrackLength();
    if (track <= 0)
        return 0;
    // Example: ssComplex, width 110, thumb 10 gives track 100; with Range 10, pixel 25 gives 2.5,
    // which rounds to 2.
    return RoundHalfEven(g.Range() * (static_cast<double>(pixel) / track));
}

int SliderValueToPixel(const SliderGeometry& g, int value) {
    if (g.Rotator())
        return static_cast<int>(value / 100.0 * kRotatorLastPicture) * g.height;
    if (g.Range() == 0)
        return 0;
    return RoundHalfEven(static_cast<double>(g.AxisExtent() - g.ThumbSize()) / g.Range() * value);
}

SliderSnap SliderSnapPixel(const SliderGeometry& g, int pixel) {
    if (g.Rotator()) {
        const int value = Clamp(pixel, 0, 100);
        return {SliderValueToPixel(g, value), value};
    }
    const int track = g.TrackLength();
    const int middle = track / 2;
    // Here the pixel is not yet clamped, so only offsets near the middle inside the track snap to
    // it.
    if (g.centerMiddle && std::abs(pixel - middle) <= 2)
        pixel = middle;
    const int snapped = SliderValueToPixel(g, SliderPixelToValue(g, Clamp(pixel, 0, track)));
    // The value is read back from the snapped pixel so the pair always agrees, even where two
    // values share a pixel.
    return {snapped, SliderPixelToValue(g, snapped)};
}

int SliderPositionOf(const SliderGeometry& g, int value, int rotatorValue) {
    if (g.Rotator())
        return rotatorValue;
    if (g.Vertical())
        return g.max - value;
    return value - std::abs(g.min);
}

int SliderPercentage(const SliderGeometry& g, int value) {
    const int whole = std::abs(g.min) + g.max;
    if (whole == 0)
        return 0;
    const double start = g.Vertical() ? 100.0 : 0.0;
    // Example: vertical, Min 0, Max 10, value 3 gives 100 - 30 = 70. The abs turns a horizontal
    // result, which is negative, into its percentage.
    return std::abs(
        RoundHalfEven(start - static_cast<double>(std::abs(g.min) + value) / whole * 100.0));
}

int SliderValueForPercentage(const SliderGeometry& g, int percentage) {
    int p = Clamp(percentage, 0, 100);
    if (g.Rotator())
        return p;
    // A vertical slider's internal value counts from the top, where the percentage is 100.
    if (g.Vertical())
        p = 100 - p;
    // Example: Min -5, Max 5, 30 percent on a horizontal slider gives 10 * 30 / 100 = 3.
    return RoundHalfEven((std::abs(g.min) + g.max) * p / 100.0);
}

}  // namespace velmo
