// The share window's "panel" (the page and result area) and "text" (the search box)
// elements.

#include <QLineEdit>

#include "ui/forms/TPanel.h"
#include "ui/skin/ControlPlacing.h"
#include "ui/skin/SkinElements.h"
#include "ui/windows/TQorShare.h"

namespace velmo {

// Only the share window's "tabvsv" id is handled. Any other id, or a missing share window, changes
// nothing.
void ApplyPanelElement(const SkinTargets& w, const SkinAttributes& a) {
    if (a.Id() != "tabvsv" || !w.share)
        return;
    TPanel& panel = *w.share->pnl_psvs;
    SetControlAnchors(&panel, a.Align(true));
    PlaceFromXYWH(&panel, a);
    panel.SetColor(a.Color("bcolor"));
}

// Unlike the panel, the search box takes its anchors last, after its bounds, font and colours. Its
// size attribute is "fontsize", not "fsize".
void ApplyTextElement(const SkinTargets& w, const SkinAttributes& a) {
    if (a.Id() != "sinput" || !w.share)
        return;
    QLineEdit& edit = *w.share->edt_search;
    PlaceFromXYWH(&edit, a);
    SetFontName(&edit, a.Text("font"));
    SetFontSize(&edit, a.Int("fontsize"));
    SetBaseColor(&edit, a.Color("bgcolor"));
    SetTextColor(&edit, a.Color("fontcolor"));
    SetControlAnchors(&edit, a.Align(true));
}

}  // namespace velmo
