// The "list" element: the playlist view, its scroll bar, and the empty-list panel that
// stands in the view's place with its two links centred in it.

#include "ui/controls/TDDLinkLabel.h"
#include "ui/controls/TDDScrollBar.h"
#include "ui/forms/TPanel.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/skin/ControlPlacing.h"
#include "ui/skin/SkinElements.h"
#include "ui/windows/TQorMain.h"

namespace velmo {

namespace {

void ApplyToList(TDDPlaylist& list, const SkinAttributes& a) {
    PlaceFromXYWH(&list, a);
    list.SetScrollBarWidth(static_cast<std::uint8_t>(a.Int("sw")));
    list.setCursor(Qt::PointingHandCursor);
    list.SetBackColor(ColorToColor32(a.Color("bcolor")));
    list.SetSelectionColor(ColorToColor32(a.Color("selectioncolor")));
    list.SetTextColor(ColorToColor32(a.Color("textcolor")));
    list.SetTextCurrentColor(ColorToColor32(a.Color("textcurrcolor")));
    list.SetTextSelectedColor(ColorToColor32(a.Color("textscolor")));
    list.SetFontName(std::string(a.Text("font")));
    list.SetFontSize(a.Int("fsize"));
    SetControlAnchors(&list, a.Align(true));
}

void ApplyToPanel(TQorMain& m, const SkinAttributes& a) {
    PlaceFromXYWH(m.pnl_1, a);
    SetControlAnchors(m.pnl_1, a.Align(true));
    const TColor back = a.Color("bcolor");
    m.pnl_1->SetColor(back);
    const TColor text = a.Color("textcolor");
    // The links stand on the panel in its colour, hovered or not.
    for (TDDLinkLabel* link : {m.lbl_open, m.lbl_rnd}) {
        link->SetNormalColor(text);
        link->SetNormalBackColor(back);
        link->SetActiveBackColor(back);
    }
}

// The two links as one block centred in the panel, sharing the first link's left edge.
void CentreLinks(TQorMain& m) {
    const int pw = m.pnl_1->width();
    const int ph = m.pnl_1->height();
    TDDLinkLabel& open = *m.lbl_open;
    TDDLinkLabel& rnd = *m.lbl_rnd;
    const int left = (pw - open.width()) / 2;
    open.move(left, (ph - (open.height() + rnd.height() + 3)) / 2);
    rnd.move(left, (ph + open.height() - rnd.height() + 5) / 2);
}

void ApplyToScrollBar(TDDScrollBar& bar, const SkinAttributes& a) {
    bar.SetNormalX(a.Int("nx"));
    bar.SetNormalY(a.Int("ny"));
    bar.SetPressedX(a.Int("px"));
    bar.SetPressedY(a.Int("py"));
    bar.SetHighlightedX(a.Int("hx"));
    bar.SetHighlightedY(a.Int("hy"));
    bar.SetTrack(a.Rect("ti"));
    bar.SetBorder(0);
    bar.SetSliderW(a.Int("sw"));
    bar.SetSliderH(a.Int("sh"));
    a.LoadImage(bar.Image());
    bar.Repaint();
}

}  // namespace

void ApplyListElement(const SkinTargets& w, const SkinAttributes& a) {
    if (a.Id() != "playlist" || !w.main)
        return;
    TQorMain& m = *w.main;
    ApplyToList(*m.plst_list, a);
    ApplyToPanel(m, a);
    CentreLinks(m);
    ApplyToScrollBar(m.plst_list->ScrollBar(), a);
}

}  // namespace velmo
