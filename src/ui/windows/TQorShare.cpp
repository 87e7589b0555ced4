#include "ui/windows/TQorShare.h"

#include <QLineEdit>

#include "core/base/Trace.h"
#include "ui/controls/TDDButton.h"
#include "ui/forms/TPanel.h"

namespace velmo {

TQorShare::TQorShare() : TSkinnedWindow(kDesignWidth, kDesignHeight) {
    setObjectName("Velmo SHARE");
    setWindowTitle("Velmo - 分享平台");
    for (TDDButton** b : {&btn_back, &btn_forward, &btn_refresh, &btn_min, &btn_max, &btn_close,
                          &btn_Search, &btn_Previous, &btn_Next}) {
        *b = new TDDButton(this);
        (*b)->setCursor(Qt::PointingHandCursor);
    }
    edt_search = new QLineEdit(this);
    edt_search->setFrame(false);
    edt_search->setGeometry(160, 40, 121, 20);
    edt_search->setText("输入歌曲名 歌手");
    pnl_psvs = new TPanel(this);
}

TQorShare::~TQorShare() = default;

void TQorShare::OpenStartPage(const std::string& url) {
    Trace("ShareStartPage", url);
}

}  // namespace velmo
