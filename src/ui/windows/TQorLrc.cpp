/*
 * Builds the lyric window's controls at fixed design positions: five hand-cursor buttons along the
 * top and the lyric panel beneath them.
 */
#include "ui/windows/TQorLrc.h"

#include "ui/controls/TDDButton.h"
#include "ui/lyrics/TDDLrcShow.h"

namespace velmo {

namespace {

// The parent takes the button, so Qt deletes it with the window.
TDDButton* HandButton(QWidget* parent, QRect bounds) {
    auto* b = new TDDButton(parent);
    b->setGeometry(bounds);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

TQorLrc::TQorLrc() : TSkinnedWindow(kDesignWidth, kDesignHeight) {
    setObjectName("Velmo LRC");
    setWindowTitle("Velmo LRC");
    btn_lrc = HandButton(this, {288, 0, 17, 17});
    btn_close = HandButton(this, {320, 0, 17, 17});
    btn_b5 = HandButton(this, {40, 0, 25, 25});
    btn_f5 = HandButton(this, {72, 0, 25, 25});
    btn_Slrc = HandButton(this, {104, 0, 33, 25});
    lrcshw_min = new TDDLrcShow(this);
    // Within the 354 by 155 design: the panel ends at x 345 and y 145.
    lrcshw_min->setGeometry(8, 32, 337, 113);
}

TQorLrc::~TQorLrc() = default;

}  // namespace velmo
