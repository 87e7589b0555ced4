#pragma once
// The entry point of velmo-webview.so: the object the player's plug-in loader asks for
// the page view factory.

#include <QObject>

#include "ui/share/PageView.h"

namespace velmo {

class WebViewModule : public QObject, public PageViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VELMO_PAGE_VIEW_FACTORY_IID)
    Q_INTERFACES(velmo::PageViewFactory)
  public:
    std::unique_ptr<PageView> CreatePageView(const std::string& userAgent) override;
};

}  // namespace velmo
