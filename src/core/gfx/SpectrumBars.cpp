#include "core/gfx/SpectrumBars.h"

#include <algorithm>
#include <cmath>

namespace velmo {

int SpectrumBarHeight(float value, int height) {
    // Clamped before the conversion: a huge or broken magnitude from the engine must not
    // overflow the integer.
    const double v = std::fabs(static_cast<double>(value)) * kSpectrumScale;
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::min(v, static_cast<double>(std::max(height, 0))));
}

void StepSpectrumBars(TSpectrumBars& bars, std::span<const float> spectrum, int lastBar, int height,
                      int lineFallOff) {
    const int last = std::min(lastBar, kSpectrumBarCount - 1);
    for (int i = 0; i <= last; ++i) {
        const float value = static_cast<std::size_t>(i) < spectrum.size() ? spectrum[i] : 0.0f;
        const int v = SpectrumBarHeight(value, height);
        int& peak = bars.peaks[i];
        int& line = bars.lines[i];
        int& hold = bars.holds[i];
        if (v >= peak) {
            peak = v;
            hold = 0;
        } else {
            ++hold;
            bars.peakFallOff = hold > kPeakHoldFrames ? kPeakSinkStep : 0;
            peak -= bars.peakFallOff;
        }
        if (v >= line)
            line = v;
        else
            line -= lineFallOff;
        peak = std::max(peak, line);
        peak = std::max(peak, 0);
        line = std::max(line, 0);
    }
}

TSpectrumBarBlits SpectrumBarBlits(const TSpectrumBars& bars, int i, int height,
                                   const TSpectrumPictures& pictures, bool drawPeak) {
    TSpectrumBarBlits out;
    const int line = bars.lines[i];
    // The bar picture is read from the row that leaves `line` rows above the floor, so a
    // picture as tall as the frame shows its lowest `line` rows.
    out.bar.src = RectXYWH(0, height - line, pictures.lineWidth, pictures.lineHeight);
    out.bar.x = i * (pictures.lineWidth + 1);
    out.bar.y = height - line;
    if (drawPeak) {
        out.hasPeak = true;
        out.peak.src = RectXYWH(0, 0, pictures.peakWidth, pictures.peakHeight);
        out.peak.x = i * (pictures.peakWidth + 1);
        out.peak.y = height - bars.peaks[i];
        // With peaks the bar sits one row lower, leaving the marker's row to it.
        out.bar.y += 1;
    }
    return out;
}

}  // namespace velmo
