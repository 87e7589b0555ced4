// The "visual" elements: the lyric window's lyric panel ("minlrc"), the main window's
// spectrum ("ost") and the desktop lyric strip's looks ("desktoplrc").

#include "ui/lyrics/TDDLrcShow.h"
#include "ui/skin/ControlPlacing.h"
#include "ui/skin/SkinElements.h"
#include "ui/visual/TDDVIS.h"
#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"

namespace velmo {

namespace {

void ApplyLyricPanel(TDDLrcShow& lrc, const SkinAttributes& a) {
    SetControlAnchors(&lrc, a.Align(true));
    PlaceFromXYWH(&lrc, a);
    lrc.SetLrcSpace(static_cast<std::uint8_t>(a.Int("hz")));
    lrc.SetBGColor(a.Color("color"));
    lrc.SetLrcColor(a.Color("fcolor"));
    lrc.SetLrcCurrColor(a.Color("fccolor"));
    lrc.SetLrcFontName(std::string(a.Text("font")));
    lrc.SetLrcFontSize(a.Int("fsize"));
}

void ApplySpectrum(TDDVIS& vis, const SkinAttributes& a) {
    a.LoadImage(vis.Image());
    PlaceFromXYWH(&vis, a);
    SetControlAnchors(&vis, a.Align(true));
    vis.SetLineFallOff(a.Int("loff"));
    vis.SetPeakFallOff(a.Int("poff"));
    vis.SetTTFWidth(a.Int("ttfs"));
    vis.SetDrawPeak(a.Bool("sp"));
    vis.SetBackground(a.Rect("fbg"));
    vis.SetLineRect(a.Rect("fline"));
    vis.SetPeakRect(a.Rect("fpeak"));
}

// The strip has no place in any window: it takes its height, opacity, colours and font.
void ApplyDesktopLyrics(TQorDeskTopLrc& strip, const SkinAttributes& a) {
    strip.SetStripHeight(a.Int("h"));
    strip.SetOpacity(static_cast<std::uint8_t>(a.Int("alpha")));
    const TColor begin = a.Color("colorbegin");
    strip.SetGradient(begin, a.Color("colorend"));
    strip.SetOutlineColor(a.Color("bgcolor"));
    strip.SetFontName(std::string(a.Text("font")));
    strip.SetFontSize(a.Int("fsize"));
}

}  // namespace

void ApplyVisualElement(const SkinTargets& w, const SkinAttributes& a) {
    const std::string id = a.Id();
    if (id == "minlrc" && w.lrc)
        ApplyLyricPanel(*w.lrc->lrcshw_min, a);
    else if (id == "ost" && w.main)
        ApplySpectrum(*w.main->dvs_1, a);
    else if (id == "desktoplrc" && w.desktopLrc)
        ApplyDesktopLyrics(*w.desktopLrc, a);
}

}  // namespace velmo
