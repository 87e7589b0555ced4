#include "ui/share/SharePage.h"

namespace velmo {

bool SharePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // The address as it was written: percent escapes the engine added (to "|" for one)
    // are undone, so a link reads the same here as in the page.
    const std::string text = QUrl::fromPercentEncoding(url.toEncoded()).toStdString();
    if (OnBeforeNavigate && OnBeforeNavigate(text))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage* SharePage::createWindow(WebWindowType) {
    return nullptr;
}

}  // namespace velmo
