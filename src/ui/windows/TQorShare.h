#pragma once
// The share window: the online catalogue's pages and the music search. Here it is the
// skinned window with the controls the skin lays out: the page and window buttons, the
// search box and paging buttons, and the panel that holds the page view and the result
// list (which come with the online music work).

#include "ui/windows/SkinnedWindow.h"

class QLineEdit;

namespace velmo {

class TDDButton;
class TPanel;

class TQorShare : public TSkinnedWindow {
    Q_OBJECT
  public:
    static constexpr int kDesignWidth = 848;
    static constexpr int kDesignHeight = 582;

    TQorShare();
    ~TQorShare() override;

    TDDButton* btn_back = nullptr;
    TDDButton* btn_forward = nullptr;
    TDDButton* btn_refresh = nullptr;
    TDDButton* btn_min = nullptr;
    TDDButton* btn_max = nullptr;
    TDDButton* btn_close = nullptr;
    TDDButton* btn_Search = nullptr;
    TDDButton* btn_Previous = nullptr;
    TDDButton* btn_Next = nullptr;
    QLineEdit* edt_search = nullptr;
    TPanel* pnl_psvs = nullptr;
};

}  // namespace velmo
