#pragma once
// The lyric window: a skinned window under the main window with the scrolling lyric
// panel and a row of buttons (offset, search, back to desktop lyrics, close). The skin
// lays it out; the main window's lyric parts give the buttons their actions.

#include "ui/windows/SkinnedWindow.h"

namespace velmo {

class TDDButton;
class TDDLrcShow;

class TQorLrc : public TSkinnedWindow {
    Q_OBJECT
  public:
    static constexpr int kDesignWidth = 354;
    static constexpr int kDesignHeight = 155;

    TQorLrc();
    ~TQorLrc() override;

    TDDButton* btn_lrc = nullptr;
    TDDButton* btn_close = nullptr;
    TDDButton* btn_b5 = nullptr;
    TDDButton* btn_f5 = nullptr;
    TDDButton* btn_Slrc = nullptr;
    TDDLrcShow* lrcshw_min = nullptr;
};

}  // namespace velmo
