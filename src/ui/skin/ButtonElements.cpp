// The "button" and "ckbutton" elements: sprite buttons looked up by id in the table of
// the window being read.

#include <string_view>

#include "ui/controls/TDDButton.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/skin/ControlPlacing.h"
#include "ui/skin/SkinElements.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TQorShare.h"

namespace velmo {

namespace {

// One row of a window's lookup table: a skin id and the control it names.
struct ButtonId {
    std::string_view id;
    TDDButton* button;
};

// A linear search in which the first entry with the id wins; an id not in the table gives nullptr.
TDDButton* Find(std::initializer_list<ButtonId> table, std::string_view id) {
    for (const ButtonId& entry : table) {
        if (entry.id == id)
            return entry.button;
    }
    return nullptr;
}

// The share window's previous-page button is "revious": "previous" is the main window's.
TDDButton* FindButton(const SkinTargets& w, SkinWindowId window, std::string_view id) {
    // Each window has its own table, so an id such as "close" or "min" names a different button in
    // each window. A window whose pointer is null is skipped.
    if (window == SkinWindowId::Main && w.main) {
        TQorMain& m = *w.main;
        return Find({{"previous", m.btn_previous},
                     {"next", m.btn_next},
                     {"menu", m.btn_menu},
                     {"min", m.btn_min},
                     {"rndlist", m.btn_rndlist},
                     {"addfile", m.btn_addfile},
                     {"delfile", m.btn_del},
                     {"listm", m.btn_listm},
                     {"pmode", m.btn_mode},
                     {"close", m.btn_close}},
                    id);
    }
    if (window == SkinWindowId::Share && w.share) {
        TQorShare& s = *w.share;
        return Find({{"back", s.btn_back},
                     {"forward", s.btn_forward},
                     {"refresh", s.btn_refresh},
                     {"min", s.btn_min},
                     {"max", s.btn_max},
                     {"close", s.btn_close},
                     {"search", s.btn_Search},
                     {"revious", s.btn_Previous},
                     {"next", s.btn_Next}},
                    id);
    }
    if (window == SkinWindowId::Lrc && w.lrc) {
        TQorLrc& l = *w.lrc;
        return Find({{"dlrc", l.btn_lrc},
                     {"close", l.btn_close},
                     {"b5", l.btn_b5},
                     {"f5", l.btn_f5},
                     {"slrc", l.btn_Slrc}},
                    id);
    }
    return nullptr;
}

// Only the main window has checked buttons; any other window, or a missing main window, gives
// nullptr.
TDDCheckedButton* FindCheckButton(const SkinTargets& w, SkinWindowId window, std::string_view id) {
    if (window != SkinWindowId::Main || !w.main)
        return nullptr;
    TQorMain& m = *w.main;
    for (auto [name, button] : {std::pair<std::string_view, TDDCheckedButton*>{"play", m.btn_play},
                                {"sound", m.btn_sound},
                                {"share", m.btn_share},
                                {"lrc", m.btn_lrc}}) {
        if (name == id)
            return button;
    }
    return nullptr;
}

// Places the button from the element, then reads the sprite offsets for the normal, pressed and
// highlighted states.
void PlaceAndSprites(TDDButton& b, const SkinAttributes& a) {
    PlaceFromXYWH(&b, a);
    b.SetNormalX(a.Int("nx"));
    b.SetNormalY(a.Int("ny"));
    b.SetPressedX(a.Int("px"));
    b.SetPressedY(a.Int("py"));
    b.SetHighlightedX(a.Int("hx"));
    b.SetHighlightedY(a.Int("hy"));
}

// Runs after all offsets are set: the image is loaded into the button and Repaint comes last, so
// the button draws with the new settings.
void FadeAnchorsHintImage(TDDButton& b, const SkinAttributes& a) {
    b.SetFade(a.Byte("fade"));
    SetControlAnchors(&b, a.Align(false));
    // The UTF-8 text of the "hit" attribute becomes the tooltip.
    const std::string_view hint = a.Text("hit");
    b.setToolTip(QString::fromUtf8(hint.data(), static_cast<qsizetype>(hint.size())));
    a.LoadImage(b.Image());
    b.Repaint();
}

}  // namespace

void ApplyButtonElement(const SkinTargets& w, SkinWindowId window, const SkinAttributes& a) {
    TDDButton* b = FindButton(w, window, a.Id());
    // An id that names no control in this window is ignored without a message.
    if (!b)
        return;
    PlaceAndSprites(*b, a);
    FadeAnchorsHintImage(*b, a);
}

void ApplyCheckButtonElement(const SkinTargets& w, SkinWindowId window, const SkinAttributes& a) {
    TDDCheckedButton* b = FindCheckButton(w, window, a.Id());
    if (!b)
        return;
    // A checked button passes as a TDDButton, so it shares the placing, normal sprites, fade,
    // tooltip and image steps with plain buttons; only the checked-state offsets are its own.
    PlaceAndSprites(*b, a);
    // Offsets for the checked state, given for normal, pressed and highlighted as with the
    // unchecked ones.
    b->SetCheckedX(a.Int("cx"));
    b->SetCheckedY(a.Int("cy"));
    b->SetCheckedPX(a.Int("cpx"));
    b->SetCheckedPY(a.Int("cpy"));
    b->SetCheckedHX(a.Int("chx"));
    b->SetCheckedHY(a.Int("chy"));
    FadeAnchorsHintImage(*b, a);
}

}  // namespace velmo
