#pragma once
// The page view on the web engine: a profile of its own kept in memory, the page that
// hands the player's links to the window, and the view showing it.

#include <memory>

#include "ui/share/PageView.h"

class QWebEngineProfile;
class QWebEngineUrlSchemeHandler;
class QWebEngineView;

namespace velmo {

class SharePage;

class WebPageView : public PageView {
  public:
    explicit WebPageView(const std::string& userAgent);
    ~WebPageView() override;

    QWidget* Widget() override;
    void Navigate(const std::string& url) override;
    void Back() override;
    void Forward() override;
    void Reload() override;
    std::string Url() const override;
    void RunScript(const QString& script, std::function<void(const QVariant&)> done) override;

  private:
    // Declared in the order they must be freed in reverse: the view before its page, the
    // page before its profile (the engine refuses to drop a profile a page still uses).
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<QWebEngineUrlSchemeHandler> velmoLinks_;
    std::unique_ptr<SharePage> page_;
    std::unique_ptr<QWebEngineView> view_;
};

}  // namespace velmo
