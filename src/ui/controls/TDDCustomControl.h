#pragma once
// Base of the skinned controls that are windows of their own in the player's design (the
// playlist view): 192 x 192 by default, painting through the Draw hook like every skinned
// control. It copies no backdrop: such a control draws all of its pixels itself. A
// derived control that wants keyboard focus sets its focus policy.

#include "ui/controls/SkinnedWidget.h"

namespace velmo {

class TDDCustomControl : public SkinnedWidget {
    Q_OBJECT
  public:
    explicit TDDCustomControl(QWidget* parent = nullptr);
};

}  // namespace velmo
