#pragma once
// The four windows a skin dresses. The loader reaches their named controls through
// these; a window that is missing is passed over.

namespace velmo {

class TQorMain;
class TQorShare;
class TQorLrc;
class TQorDeskTopLrc;

struct SkinTargets {
    TQorMain* main = nullptr;
    TQorShare* share = nullptr;
    TQorLrc* lrc = nullptr;
    TQorDeskTopLrc* desktopLrc = nullptr;
};

}  // namespace velmo
