#pragma once
// The main window's small spectrum display. Every tick the controller hands it the
// engine's spectrum block; the first TTFWidth + 1 magnitudes become vertical bars cut
// from a bar image, with falling peak markers above them, over a background, all taken
// from one skin image. Bars jump up at once and sink LineFallOff pixels a frame; a peak
// holds for seven frames and then sinks 3 pixels a frame (core/gfx/SpectrumBars.h).

#include <array>
#include <cstddef>
#include <span>

#include "core/gfx/SpectrumBars.h"
#include "core/gfx/TRect.h"
#include "ui/controls/TDDGraphicControlEx.h"

namespace velmo {

class TDDVIS : public TDDGraphicControlEx {
    Q_OBJECT
  public:
    // The engine's spectrum block.
    static constexpr std::size_t kSpectrumSize = 522;

    explicit TDDVIS(QWidget* parent = nullptr);
    ~TDDVIS() override;

    // Index of the last magnitude shown, kept within 0 .. 128.
    int TTFWidth() const { return ttfWidth_; }
    void SetTTFWidth(int width);
    // The peak decay of the most recent decaying bar; each frame sets it anew (0 or 3).
    int PeakFallOff() const { return bars_.peakFallOff; }
    void SetPeakFallOff(int pixels) { bars_.peakFallOff = pixels; }
    int LineFallOff() const { return lineFallOff_; }
    void SetLineFallOff(int pixels) { lineFallOff_ = pixels; }
    bool DrawPeak() const { return drawPeak_; }
    void SetDrawPeak(bool draw);

    // Takes the spectrum block (values beyond the block are ignored, missing ones count
    // as 0) and shows the next frame at once.
    void SetData(std::span<const float> spectrum);
    // The background's place in the skin image; its size is the frame's. Clears the
    // spectrum and shows a frame, in which the bars begin to sink.
    void SetBackground(const TSkinRect& rect);
    // The bar and peak pictures' places in the skin image (copied out of it now).
    void SetLineRect(const TSkinRect& rect);
    void SetPeakRect(const TSkinRect& rect);
    void ClearSpectrum();

    const TSkinRect& BackgroundRect() const { return backgroundRect_; }
    const TSkinRect& LineRect() const { return lineRect_; }
    const TSkinRect& PeakRect() const { return peakRect_; }
    const TSpectrumBars& Bars() const { return bars_; }
    std::span<const float, kSpectrumSize> Spectrum() const { return spectrum_; }

  protected:
    void Draw(TDDBitmap32& frame) override;

  private:
    // Advances the bars by one frame and paints what it changed.
    void ShowFrame();
    // The rows and columns one frame step changed, as a rectangle of the control.
    QRect ChangedArea(const TSpectrumBars& before) const;
    void ComposeFrame(TDDBitmap32& frame, const TRect& clip) const;
    TSpectrumPictures Pictures() const;
    static void CutOut(const TDDBitmap32& from, const TSkinRect& rect, TDDBitmap32& into);

    int ttfWidth_ = 128;
    int lineFallOff_ = 3;
    bool drawPeak_ = true;
    bool shownOnce_ = false;
    TSkinRect backgroundRect_;
    TSkinRect lineRect_{0, 0, 5, 5};
    TSkinRect peakRect_{0, 0, 5, 5};
    TDDBitmap32 lineImage_;
    TDDBitmap32 peakImage_;
    std::array<float, kSpectrumSize> spectrum_{};
    TSpectrumBars bars_;
};

}  // namespace velmo
