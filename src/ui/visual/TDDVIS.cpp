#include "ui/visual/TDDVIS.h"

#include <algorithm>
#include <exception>

namespace velmo {

TDDVIS::TDDVIS(QWidget* parent) : TDDGraphicControlEx(parent) {}

TDDVIS::~TDDVIS() = default;

void TDDVIS::SetTTFWidth(int width) {
    // The bar arrays hold 129 bars.
    ttfWidth_ = std::clamp(width, 0, kSpectrumBarCount - 1);
    update();
}

void TDDVIS::SetDrawPeak(bool draw) {
    drawPeak_ = draw;
    update();
}

void TDDVIS::SetData(std::span<const float> spectrum) {
    const std::size_t n = std::min(spectrum.size(), spectrum_.size());
    std::copy_n(spectrum.begin(), n, spectrum_.begin());
    std::fill(spectrum_.begin() + static_cast<std::ptrdiff_t>(n), spectrum_.end(), 0.0f);
    ShowFrame();
}

void TDDVIS::SetBackground(const TSkinRect& rect) {
    ClearSpectrum();
    backgroundRect_ = rect;
    shownOnce_ = false;
    ShowFrame();
}

void TDDVIS::SetLineRect(const TSkinRect& rect) {
    lineRect_ = rect;
    CutOut(Image(), rect, lineImage_);
}

void TDDVIS::SetPeakRect(const TSkinRect& rect) {
    peakRect_ = rect;
    CutOut(Image(), rect, peakImage_);
}

void TDDVIS::ClearSpectrum() {
    std::fill_n(spectrum_.begin(), kSpectrumBarCount, 0.0f);
}

void TDDVIS::CutOut(const TDDBitmap32& from, const TSkinRect& rect, TDDBitmap32& into) {
    into.SetSize(rect.w, rect.h);
    into.Clear(0);
    from.CopyTo(into, 0, 0, rect.ToRect());
}

// A frame is one step of the bars, taken when a spectrum block arrives (or the background
// changes). Repaints the toolkit asks for show the same frame again rather than letting
// the bars fall faster.
void TDDVIS::ShowFrame() {
    const std::array<int, kSpectrumBarCount> peaks = bars_.peaks, lines = bars_.lines;
    StepSpectrumBars(bars_, spectrum_, ttfWidth_, backgroundRect_.h, lineFallOff_);
    // Twenty frames a second: repaint only when a bar or a peak moved (silence, a pause).
    if (bars_.peaks != peaks || bars_.lines != lines || !shownOnce_) {
        shownOnce_ = true;
        Repaint();
    }
}

void TDDVIS::Draw(TDDBitmap32& frame) {
    try {
        ComposeFrame();
        offscreen_.CopyTo(frame, 0, 0, offscreen_.Bounds());
    } catch (const std::exception&) {
        ClearSpectrum();
    }
}

void TDDVIS::ComposeFrame() {
    // The frame is the background's size, cut to the control's: a background wider than
    // the control is not drawn beyond it. Every copy replaces pixels, none blends.
    const int h = backgroundRect_.h;
    offscreen_.SetSize(std::min(backgroundRect_.w, width()), std::min(h, height()));
    offscreen_.Clear(0);
    Image().CopyTo(offscreen_, 0, 0, backgroundRect_.ToRect());
    const TSpectrumPictures pictures{lineImage_.Width(), lineImage_.Height(), peakImage_.Width(),
                                     peakImage_.Height()};
    for (int i = 0; i <= ttfWidth_; ++i) {
        const TSpectrumBarBlits blits = SpectrumBarBlits(bars_, i, h, pictures, drawPeak_);
        if (blits.hasPeak)
            peakImage_.CopyTo(offscreen_, blits.peak.x, blits.peak.y, blits.peak.src);
        lineImage_.CopyTo(offscreen_, blits.bar.x, blits.bar.y, blits.bar.src);
    }
}

}  // namespace velmo
