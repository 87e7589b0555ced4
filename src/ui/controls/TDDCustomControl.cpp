/*
 * Gives the base skinned widget its default 192 x 192 size.
 */
#include "ui/controls/TDDCustomControl.h"

namespace velmo {

TDDCustomControl::TDDCustomControl(QWidget* parent) : SkinnedWidget(parent) {
    resize(192, 192);
}

}  // namespace velmo
