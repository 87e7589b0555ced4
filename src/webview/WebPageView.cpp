#include "webview/WebPageView.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "webview/SharePage.h"

namespace velmo {

namespace {

// The engine sends a navigation of a registered scheme through the page's navigation
// check only when the profile has a handler for it. The check cancels every player link,
// so a request that still arrives (a sub-resource, say) is refused here.
class RefuseVelmoLinks : public QWebEngineUrlSchemeHandler {
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

}  // namespace

WebPageView::WebPageView(const std::string& userAgent) {
    // Kept in memory: the catalogue's pages leave nothing on disk.
    profile_ = std::make_unique<QWebEngineProfile>();
    profile_->setHttpUserAgent(QString::fromStdString(userAgent));
    velmoLinks_ = std::make_unique<RefuseVelmoLinks>();
    profile_->installUrlSchemeHandler("velmo", velmoLinks_.get());
    page_ = std::make_unique<SharePage>(profile_.get());
    page_->OnBeforeNavigate = [this](const PageNavigation& navigation) {
        return OnBeforeNavigate && OnBeforeNavigate(navigation);
    };
    QObject::connect(page_.get(), &QWebEnginePage::loadFinished, page_.get(), [this](bool ok) {
        if (OnLoadFinished)
            OnLoadFinished(ok);
    });
    view_ = std::make_unique<QWebEngineView>();
    view_->setPage(page_.get());
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    // Ctrl+N would ask for a new window: taken here so it reaches no page.
    auto* noNewWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), view_.get());
    noNewWindow->setContext(Qt::WidgetWithChildrenShortcut);
}

WebPageView::~WebPageView() = default;

QWidget* WebPageView::Widget() {
    return view_.get();
}

void WebPageView::Navigate(const std::string& url) {
    view_->setUrl(QUrl(QString::fromStdString(url)));
}

void WebPageView::Back() {
    view_->back();
}

void WebPageView::Forward() {
    view_->forward();
}

void WebPageView::Reload() {
    view_->reload();
}

std::string WebPageView::Url() const {
    return page_->url().toString().toStdString();
}

void WebPageView::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
    page_->runJavaScript(script, [done = std::move(done)](const QVariant& result) {
        if (done)
            done(result);
    });
}

}  // namespace velmo
