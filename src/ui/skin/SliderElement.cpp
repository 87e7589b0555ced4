// The "slider" element: the main window's position and volume sliders.

#include "core/base/Text.h"
#include "ui/controls/TDDSliderBlendEx.h"
#include "ui/skin/ControlPlacing.h"
#include "ui/skin/SkinElements.h"
#include "ui/windows/TQorMain.h"

namespace velmo {

// Only the main window's "pgbmusic" and "pgbvolume" ids select a slider. Any other id returns
// before anything is touched.
void ApplySliderElement(const SkinTargets& w, const SkinAttributes& a) {
    if (!w.main)
        return;
    const std::string id = a.Id();
    TDDSliderBlendEx* s = id == "pgbmusic"    ? w.main->sldr_music
                          : id == "pgbvolume" ? w.main->sldr_volume
                                              : nullptr;
    if (!s)
        return;
    PlaceFromXYWH(s, a);
    s->SetNormalX(a.Int("normalx"));
    s->SetNormalY(a.Int("normaly"));
    s->SetPressedX(a.Int("pressedx"));
    s->SetPressedY(a.Int("pressedy"));
    s->SetHighlightedX(a.Int("highlightedx"));
    s->SetHighlightedY(a.Int("highlightedy"));
    s->SetSliderW(a.Int("buttonw"));
    s->SetSliderH(a.Int("buttonh"));
    s->SetTileA(a.Rect("tilea"));
    s->SetTileB(a.Rect("tileb"));
    s->SetBorder(a.Byte("bordersize"));
    Anchors anchors = a.Align(true);
    // The anchors are set twice: first as the skin gives them, then with the two sides along the
    // track added, once the kind is known.
    SetControlAnchors(s, anchors);
    // A slider always stretches along its track.
    const bool horizontal = UpperAscii(a.Text("kind")) == "H";
    s->SetKind(horizontal ? TDDSliderKind::skHorizontal : TDDSliderKind::skVertical);
    // Example: a horizontal slider aligned only to the top ends up anchored top, left and right.
    anchors |= horizontal ? (akLeft | akRight) : (akTop | akBottom);
    SetControlAnchors(s, anchors);
    // Values above 3 leave the current style in place. 0 to 3 are cast straight to the
    // TDDSliderStyle value with that number.
    const std::uint8_t style = a.Byte("style");
    if (style <= 3)
        s->SetStyle(static_cast<TDDSliderStyle>(style));
    // The image is loaded after all geometry and tile settings, and Repaint then draws with
    // everything set.
    a.LoadImage(s->Image());
    s->Repaint();
}

}  // namespace velmo
