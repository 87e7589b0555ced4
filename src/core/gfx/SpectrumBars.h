#pragma once
// The spectrum visualiser's bars and peaks from frame to frame, and where each is drawn.
// A bar jumps up to a louder value at once and sinks LineFallOff pixels a frame; its peak
// marker rides on the highest value, holds for seven frames after the last push, then
// sinks 3 pixels a frame and never below the bar. Pure arithmetic, no drawing.

#include <array>
#include <span>

#include "core/gfx/TRect.h"

namespace velmo {

inline constexpr int kSpectrumBarCount = 129;
// A magnitude of 1.0 is this many pixels high.
inline constexpr int kSpectrumScale = 500;
inline constexpr int kPeakHoldFrames = 7;
inline constexpr int kPeakSinkStep = 3;

struct TSpectrumBars {
    std::array<int, kSpectrumBarCount> peaks{};
    std::array<int, kSpectrumBarCount> lines{};
    std::array<int, kSpectrumBarCount> holds{};
    // The decay step of the most recent bar whose peak was not pushed up.
    int peakFallOff = 0;
};

// The height in pixels of one magnitude in a frame `height` pixels high: |value| x 500
// truncated, at most `height`; not-a-number counts as 0.
int SpectrumBarHeight(float value, int height);

// One frame: bars 0 .. lastBar (at most 128; nothing when negative) follow `spectrum`
// (values past its end count as 0).
void StepSpectrumBars(TSpectrumBars& bars, std::span<const float> spectrum, int lastBar, int height,
                      int lineFallOff);

// The plain copies that draw bar i: the peak picture (when drawn) and the slice of the
// bar picture, each as a source rectangle and a target position.
struct TSpectrumBlit {
    TRect src;
    int x = 0;
    int y = 0;
};

struct TSpectrumBarBlits {
    bool hasPeak = false;
    TSpectrumBlit peak;
    TSpectrumBlit bar;
};

struct TSpectrumPictures {
    int lineWidth = 0;
    int lineHeight = 0;
    int peakWidth = 0;
    int peakHeight = 0;
};

TSpectrumBarBlits SpectrumBarBlits(const TSpectrumBars& bars, int i, int height,
                                   const TSpectrumPictures& pictures, bool drawPeak);

}  // namespace velmo
