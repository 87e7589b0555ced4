#pragma once
// What the three skinned windows share: a TDDFormEx with its frame DDWindow1 at the
// bottom of its controls, resized from its edges (a 6-pixel border) and dragged by its
// background.

#include "ui/forms/TDDFormEx.h"
#include "ui/forms/TDDWindow.h"

namespace velmo {

class TSkinnedWindow : public TDDFormEx {
    Q_OBJECT
  public:
    TSkinnedWindow(int designWidth, int designHeight);

    TDDWindow* DDWindow1 = nullptr;

  protected:
    // Pressing near an edge resizes from there; hovering shows the matching cursor.
    void FormMouseDown(QWidget* sender, const MouseInfo& info);
    void FormMouseMove(QWidget* sender, const MouseInfo& info);
};

}  // namespace velmo
