#pragma once
// The share window's web page view as the window uses it. The web engine behind it lives
// in a module of its own (velmo-webview.so) that is loaded the first time the view is
// needed, so the player starts without loading the web engine's libraries at all. This
// header is all the two sides share: the module implements both interfaces.

#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>
#include <string>

class QVariant;
class QWidget;

namespace velmo {

// A navigation a page is about to make, with what the page view knows of who asked.
struct PageNavigation {
    // The address exactly as the page wrote it (a player link handed over whole).
    std::string url;
    // The address of the page showing when the navigation was asked for.
    std::string pageUrl;
    // Asked for by the top-level page, not by a frame inside it.
    bool mainFrame = true;
    // A server's redirect on the way to some other address, not the page's own request.
    bool redirect = false;
};

class PageView {
  public:
    virtual ~PageView() = default;

    // The widget to place in the window; owned by the view.
    virtual QWidget* Widget() = 0;

    virtual void Navigate(const std::string& url) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Reload() = 0;

    // The address of the page showing now.
    virtual std::string Url() const = 0;
    // Runs a script in the page; `done` gets its result on the main thread. For tests
    // and benchmarks, which see the page only through this header.
    virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;

    // Every navigation before it happens; true cancels it.
    std::function<bool(const PageNavigation& navigation)> OnBeforeNavigate;
    // A page finished loading (ok false: it failed).
    std::function<void(bool ok)> OnLoadFinished;
};

// What the module hands out: makes page views sharing one in-memory profile whose
// requests carry `userAgent`.
class PageViewFactory {
  public:
    virtual ~PageViewFactory() = default;
    virtual std::unique_ptr<PageView> CreatePageView(const std::string& userAgent) = 0;
};

}  // namespace velmo

// Raised whenever this header changes: a module built against another version is refused
// when it is loaded instead of being called wrongly.
#define VELMO_PAGE_VIEW_FACTORY_IID "org.velmo.PageViewFactory/2"
Q_DECLARE_INTERFACE(velmo::PageViewFactory, VELMO_PAGE_VIEW_FACTORY_IID)
