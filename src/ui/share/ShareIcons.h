#pragma once
// The result list's five 20 x 20 images, drawn here: 0 a result not yet used, 1 the
// play cell, 2 a detail row, 3 the add cell, 4 a result that was played or added.

#include <QPixmap>

namespace velmo {

inline constexpr int kShareIconSize = 20;
inline constexpr int kShareIconCount = 5;

enum ShareIconIndex {
    kIconResultNew = 0,
    kIconPlay = 1,
    kIconDetail = 2,
    kIconAdd = 3,
    kIconResultUsed = 4,
};

// The image of an index (an empty pixmap outside 0 .. 4). Drawn once, on first use.
const QPixmap& ShareIcon(int index);

}  // namespace velmo
