/*
 * Keeps each menu's AutoPopup switch as a dynamic property on the menu itself.
 */
#include "ui/controls/PopupMenus.h"

#include <QMenu>
#include <QVariant>

namespace velmo {

namespace {

constexpr const char* kAutoPopupProperty = "velmoAutoPopup";

}  // namespace

void SetMenuAutoPopup(QMenu* menu, bool on) {
    if (menu != nullptr)
        menu->setProperty(kAutoPopupProperty, on);
}

bool MenuAutoPopup(const QMenu* menu) {
    if (menu == nullptr)
        return true;
    const QVariant value = menu->property(kAutoPopupProperty);
    // An unset property is invalid and reads as on, as does a null menu.
    return !value.isValid() || value.toBool();
}

void PopupMenuAt(QMenu* menu, QPoint globalPos) {
    if (menu != nullptr)
        menu->popup(globalPos);
}

}  // namespace velmo
