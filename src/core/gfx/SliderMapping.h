#pragma once
// The value mapping of the skinned sliders: between the thumb's pixel offset along the
// axis and the slider's value, the snapping of pointer positions to whole values, and the
// percentage view. Pure functions of a SliderGeometry, so the rules are checked without
// a widget.
//
// Degenerate sliders never divide by zero: with a track length of 0 (or less) every
// pixel maps to value 0, and with Max = Min every value maps to pixel 0.

#include <cstdint>

namespace velmo {

enum class TDDSliderKind : std::uint8_t { skHorizontal = 0, skVertical = 1 };
enum class TDDSliderStyle : std::uint8_t { ssSimple = 0, ssComplex = 1, ssMix = 2, ssRotator = 3 };

struct SliderGeometry {
    TDDSliderKind kind = TDDSliderKind::skHorizontal;
    TDDSliderStyle style = TDDSliderStyle::ssComplex;
    int width = 0;
    int height = 0;
    int sliderW = 0;  // thumb size
    int sliderH = 0;
    int min = 0;
    int max = 10;
    bool centerMiddle = false;

    bool Vertical() const { return kind == TDDSliderKind::skVertical; }
    bool Rotator() const { return style == TDDSliderStyle::ssRotator; }
    // ssComplex and ssMix draw a thumb sprite (TDDSliderBlendEx draws one for ssSimple too).
    bool ThumbStyle() const {
        return style == TDDSliderStyle::ssComplex || style == TDDSliderStyle::ssMix;
    }
    int AxisExtent() const { return Vertical() ? height : width; }
    int ThumbSize() const { return Vertical() ? sliderH : sliderW; }
    int TrackLength() const {
        return style == TDDSliderStyle::ssSimple ? AxisExtent() : AxisExtent() - ThumbSize();
    }
    int Range() const { return max - min; }
};

// Round(Range * p / TrackLength).
int SliderPixelToValue(const SliderGeometry& g, int pixel);
// ssRotator: the y offset of picture Trunc(v / 100 * 22) in the strip; otherwise
// Round((extent - thumb size) / Range * v).
int SliderValueToPixel(const SliderGeometry& g, int value);

struct SliderSnap {
    int pixel = 0;
    int value = 0;  // what the slider's internal Value becomes
};
// A pointer offset moved to the pixel of the nearest whole value (ssRotator: the pointer
// offset is the value itself, 0 .. 100). With CenterMiddle, offsets within 2 pixels of
// the track's middle land on the middle.
SliderSnap SliderSnapPixel(const SliderGeometry& g, int pixel);

// The Position a mapped value stands for: ssRotator reads `rotatorValue`; vertical
// sliders count from the bottom (Max - v); horizontal ones subtract |Min|.
int SliderPositionOf(const SliderGeometry& g, int value, int rotatorValue);

// The percentage of an internal value: 0 at the left, and for vertical sliders (whose
// internal value counts from the top) 100 at the top. 0 when |Min| + Max is 0.
int SliderPercentage(const SliderGeometry& g, int value);
// The internal value for a percentage (clamped to 0 .. 100).
int SliderValueForPercentage(const SliderGeometry& g, int percentage);

}  // namespace velmo
