#pragma once
// The share window's web page: every navigation passes its address, exactly as the page
// wrote it, with the page and frame that asked for it, to the window first, which takes
// the player's own links out of the browser.

#include <QWebEnginePage>

#include <functional>
#include <string>

#include "ui/share/PageView.h"

namespace velmo {

class SharePage : public QWebEnginePage {
    Q_OBJECT
  public:
    SharePage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // Gets each navigation before the page makes it; returns true to cancel it.
    std::function<bool(const PageNavigation& navigation)> OnBeforeNavigate;

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // Pages never open new windows (the browser's Ctrl+N and target="_blank").
    QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace velmo
