/*
 * Sets a skinned control's bounds one side at a time, and its font and palette colours. Each side
 * setter builds a full rectangle from the control's current geometry, changing only its own side,
 * and passes it to SetBounds. SetBounds uses the anchor layout of the parent TDDForm when the
 * control sits directly on one, and calls setGeometry otherwise. Anchors are recorded only when
 * such a layout exists.
 */
#include "ui/skin/ControlPlacing.h"

#include <QWidget>

#include "ui/forms/TDDForm.h"

namespace velmo {

namespace {

// Skinned controls sit straight on their window; a control anywhere else is placed
// without anchoring.
AnchorLayout* LayoutOf(QWidget* control) {
    auto* form = dynamic_cast<TDDForm*>(control->parentWidget());
    return form ? &form->Anchoring() : nullptr;
}

void SetBounds(QWidget* control, QRect bounds) {
    if (AnchorLayout* layout = LayoutOf(control))
        layout->SetBounds(control, bounds);
    else
        control->setGeometry(bounds);
}

// Copies the whole palette, changes one role and sets it back, so every other role keeps the value
// it had.
void SetPaletteColor(QWidget* control, QPalette::ColorRole role, TColor color) {
    QPalette p = control->palette();
    p.setColor(role, QColor::fromRgb(ColorToColor32(color)));
    control->setPalette(p);
}

}  // namespace

void SetControlLeft(QWidget* c, int left) {
    SetBounds(c, QRect(left, c->y(), c->width(), c->height()));
}
void SetControlTop(QWidget* c, int top) {
    SetBounds(c, QRect(c->x(), top, c->width(), c->height()));
}
void SetControlWidth(QWidget* c, int width) {
    SetBounds(c, QRect(c->x(), c->y(), width, c->height()));
}
void SetControlHeight(QWidget* c, int height) {
    SetBounds(c, QRect(c->x(), c->y(), c->width(), height));
}

// A control that is not directly on a TDDForm gets no anchors, and the call does nothing.
void SetControlAnchors(QWidget* c, Anchors anchors) {
    if (AnchorLayout* layout = LayoutOf(c))
        layout->SetAnchors(c, anchors);
}

// Each later setter takes the sides it does not change from the control's current geometry.
void PlaceFromXYWH(QWidget* c, const SkinAttributes& a) {
    SetControlLeft(c, a.Int("x"));
    SetControlTop(c, a.Int("y"));
    SetControlWidth(c, a.Int("w"));
    SetControlHeight(c, a.Int("h"));
}

void SetFontName(QWidget* c, std::string_view name) {
    QFont f = c->font();
    f.setFamily(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    c->setFont(f);
}

// Example: 9 sets 9 points and -12 sets 12 pixels. 0 leaves the size as it was, though the font is
// still set back.
void SetFontSize(QWidget* c, int size) {
    QFont f = c->font();
    if (size > 0)
        f.setPointSize(size);
    else if (size < 0)
        f.setPixelSize(-size);
    c->setFont(f);
}

// Both roles are set so that plain text (WindowText) and editable text (Text) take the same
// colour.
void SetTextColor(QWidget* c, TColor color) {
    SetPaletteColor(c, QPalette::WindowText, color);
    SetPaletteColor(c, QPalette::Text, color);
}

void SetBaseColor(QWidget* c, TColor color) {
    SetPaletteColor(c, QPalette::Base, color);
}

}  // namespace velmo
