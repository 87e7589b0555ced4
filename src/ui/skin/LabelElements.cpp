// The "label" elements (the main window's time, play mode and status texts) and the
// "scrolltext" element (the scrolling title).

#include <QLabel>

#include "ui/controls/TScrollText.h"
#include "ui/skin/ControlPlacing.h"
#include "ui/skin/SkinElements.h"
#include "ui/windows/TQorMain.h"

namespace velmo {

namespace {

QLabel* FindLabel(const SkinTargets& w, SkinWindowId window, const std::string& id) {
    if (window != SkinWindowId::Main || !w.main)
        return nullptr;
    if (id == "timer")
        return w.main->lbl_time;
    if (id == "pmode")
        return w.main->lbl_mode;
    if (id == "stack")
        return w.main->lbl_stack;
    return nullptr;
}

}  // namespace

void ApplyLabelElement(const SkinTargets& w, SkinWindowId window, const SkinAttributes& a) {
    QLabel* label = FindLabel(w, window, a.Id());
    if (!label)
        return;
    SetControlAnchors(label, a.Align(false));
    PlaceFromXYWH(label, a);
    SetFontName(label, a.Text("font"));
    SetTextColor(label, a.Color("fcolor"));
    SetFontSize(label, a.Int("fsize"));
}

void ApplyScrollTextElement(const SkinTargets& w, const SkinAttributes& a) {
    if (a.Id() != "title" || !w.main)
        return;
    TScrollText& title = *w.main->lbl_title;
    SetControlAnchors(&title, a.Align(false));
    PlaceFromXYWH(&title, a);
    const bool transparent = a.Bool("tn");
    title.SetTransparent(transparent);
    // The background colour must be valid even when it is not used.
    const TColor back = a.Color("bcolor");
    if (!transparent)
        title.SetColor(back);
    title.SetFontName(std::string(a.Text("font")));
    title.SetFontColor(a.Color("fcolor"));
    title.SetFontSize(a.Int("fsize"));
}

}  // namespace velmo
