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
    // New pictures change every bar, not only the rows the next step moves.
    shownOnce_ = false;
}

void TDDVIS::SetPeakRect(const TSkinRect& rect) {
    peakRect_ = rect;
    CutOut(Image(), rect, peakImage_);
    shownOnce_ = false;
}

void TDDVIS::ClearSpectrum() {
    std::fill_n(spectrum_.begin(), kSpectrumBarCount, 0.0f);
}

void TDDVIS::CutOut(const TDDBitmap32& from, const TSkinRect& rect, TDDBitmap32& into) {
    into.SetSize(rect.w * from.Scale(), rect.h * from.Scale());
    into.SetScale(from.Scale());
    into.Clear(0);
    from.CopyTo(into, 0, 0, rect.ToRect());
}

// A frame is one step of the bars, taken when a spectrum block arrives (or the background
// changes). Repaints the toolkit asks for show the same frame again rather than letting
// the bars fall faster.
void TDDVIS::ShowFrame() {
    const TSpectrumBars before = bars_;
    StepSpectrumBars(bars_, spectrum_, ttfWidth_, backgroundRect_.h, lineFallOff_);
    if (!shownOnce_) {
        shownOnce_ = true;
        update();
        return;
    }
    // Twenty frames a second: only the rows where a bar's top or a peak moved are
    // painted, and nothing in silence or a pause.
    const QRect changed = ChangedArea(before);
    if (!changed.isEmpty())
        update(changed);
}

namespace {

// The rows [top, bottom) a copy of `src` to row `y` covers, given a picture `pictureHeight`
// rows tall (the copy is clipped to it).
struct Rows {
    int top = 0;
    int bottom = 0;
    bool Empty() const { return bottom <= top; }
};

Rows CoveredRows(const TSpectrumBlit& blit, int pictureHeight) {
    const int srcTop = std::max(blit.src.Top, 0);
    const int srcBottom = std::min(blit.src.Bottom, pictureHeight);
    return {blit.y + srcTop - blit.src.Top, blit.y + srcBottom - blit.src.Top};
}

// The rows whose pixels differ between two copies of one picture column: a bar picture is
// read at the row it is drawn to, so a row both copies cover shows the same pixel.
Rows ChangedRows(Rows a, Rows b, bool aligned) {
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    if (aligned && a.bottom == b.bottom)
        return {std::min(a.top, b.top), std::max(a.top, b.top)};
    if (a.top == b.top && a.bottom == b.bottom)
        return {};
    return {std::min(a.top, b.top), std::max(a.bottom, b.bottom)};
}

void AddRect(QRect& area, int x, int width, Rows rows) {
    if (!rows.Empty() && width > 0)
        area |= QRect(x, rows.top, width, rows.bottom - rows.top);
}

}  // namespace

TSpectrumPictures TDDVIS::Pictures() const {
    return {lineImage_.UnitWidth(), lineImage_.UnitHeight(), peakImage_.UnitWidth(),
            peakImage_.UnitHeight()};
}

QRect TDDVIS::ChangedArea(const TSpectrumBars& before) const {
    const int h = backgroundRect_.h;
    const TSpectrumPictures pictures = Pictures();
    QRect area;
    for (int i = 0; i <= ttfWidth_; ++i) {
        if (before.lines[i] == bars_.lines[i] && before.peaks[i] == bars_.peaks[i])
            continue;
        const TSpectrumBarBlits was = SpectrumBarBlits(before, i, h, pictures, drawPeak_);
        const TSpectrumBarBlits now = SpectrumBarBlits(bars_, i, h, pictures, drawPeak_);
        AddRect(area, now.bar.x, pictures.lineWidth,
                ChangedRows(CoveredRows(was.bar, pictures.lineHeight),
                            CoveredRows(now.bar, pictures.lineHeight), true));
        if (now.hasPeak && was.peak.y != now.peak.y) {
            AddRect(area, now.peak.x, pictures.peakWidth,
                    CoveredRows(was.peak, pictures.peakHeight));
            AddRect(area, now.peak.x, pictures.peakWidth,
                    CoveredRows(now.peak, pictures.peakHeight));
        }
    }
    return area & QRect(0, 0, std::min(backgroundRect_.w, width()), std::min(h, height()));
}

void TDDVIS::Draw(TDDBitmap32& frame) {
    try {
        const QRect a = PaintArea();
        ComposeFrame(frame, RectXYWH(a.x(), a.y(), a.width(), a.height()));
    } catch (const std::exception&) {
        ClearSpectrum();
    }
}

namespace {

// CopyTo with the target limited to `clip` as well as to the target bitmap.
void CopyClipped(const TDDBitmap32& from, TDDBitmap32& to, int x, int y, const TRect& src,
                 const TRect& clip) {
    const TRect target = Intersect(RectXYWH(x, y, src.Width(), src.Height()), clip);
    if (target.IsEmpty())
        return;
    const TRect part = RectXYWH(src.Left + target.Left - x, src.Top + target.Top - y,
                                target.Width(), target.Height());
    from.CopyTo(to, target.Left, target.Top, part);
}

}  // namespace

void TDDVIS::ComposeFrame(TDDBitmap32& frame, const TRect& area) const {
    // The frame is the background's size, cut to the control's: a background wider than
    // the control is not drawn beyond it. Every copy replaces pixels, none blends. Only
    // the area being painted is composed.
    const int h = backgroundRect_.h;
    const TRect clip = Intersect(
        area, RectXYWH(0, 0, std::min(backgroundRect_.w, width()), std::min(h, height())));
    if (clip.IsEmpty())
        return;
    // What the background picture does not cover shows transparent black.
    frame.FillRect(clip.Left, clip.Top, clip.Right, clip.Bottom, 0);
    CopyClipped(Image(), frame, 0, 0, backgroundRect_.ToRect(), clip);
    const TSpectrumPictures pictures = Pictures();
    const int barPitch = pictures.lineWidth + 1;
    const int peakPitch = pictures.peakWidth + 1;
    for (int i = 0; i <= ttfWidth_; ++i) {
        // Columns left of the area are skipped; none right of it can show.
        if ((i + 1) * std::max(barPitch, peakPitch) <= clip.Left)
            continue;
        if (i * std::min(barPitch, peakPitch) >= clip.Right)
            break;
        const TSpectrumBarBlits blits = SpectrumBarBlits(bars_, i, h, pictures, drawPeak_);
        if (blits.hasPeak)
            CopyClipped(peakImage_, frame, blits.peak.x, blits.peak.y, blits.peak.src, clip);
        CopyClipped(lineImage_, frame, blits.bar.x, blits.bar.y, blits.bar.src, clip);
    }
}

}  // namespace velmo
