#include "ui/share/ShareBrowser.h"

#include <QLabel>
#include <QVBoxLayout>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/base/Trace.h"

#if VELMO_WEBENGINE
#include <QKeySequence>
#include <QShortcut>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "ui/share/SharePage.h"
#endif

namespace velmo {

#if VELMO_WEBENGINE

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

// The web engine will not start its sandbox for root and ends the whole process instead;
// only the user can choose to run it unsandboxed (QTWEBENGINE_DISABLE_SANDBOX, or
// --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS), never the player.
bool EngineWouldRefuseToStart() {
    if (::geteuid() != 0)
        return false;
    const char* disabled = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (disabled && *disabled && std::strcmp(disabled, "0") != 0)
        return false;
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    return !(flags && std::strstr(flags, "--no-sandbox"));
}

constexpr const char* kRootNotice =
    "以 root 身份运行时，网页引擎不能启动，乐库网页无法显示；歌曲搜索仍可使用。";

}  // namespace

// Declared in the order they must be freed in reverse: the view before its page, the
// page before its profile (the engine refuses to drop a profile a page still uses).
struct ShareBrowser::Engine {
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<RefuseVelmoLinks> velmoLinks;
    std::unique_ptr<SharePage> page;
    std::unique_ptr<QWebEngineView> view;
};

bool ShareBrowser::Create() {
    if (engine_)
        return true;
    if (EngineWouldRefuseToStart()) {
        ShowRootNotice();
        return false;
    }
    engine_ = std::make_unique<Engine>();
    // A profile of its own, kept in memory: the catalogue's pages leave nothing on disk,
    // and the user agent is the player's.
    engine_->profile = std::make_unique<QWebEngineProfile>();
    engine_->profile->setHttpUserAgent(kUserAgent);
    engine_->velmoLinks = std::make_unique<RefuseVelmoLinks>();
    engine_->profile->installUrlSchemeHandler("velmo", engine_->velmoLinks.get());
    engine_->page = std::make_unique<SharePage>(engine_->profile.get());
    engine_->page->OnBeforeNavigate = [this](const std::string& url) {
        return OnBeforeNavigate && OnBeforeNavigate(url);
    };
    connect(engine_->page.get(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (OnLoadFinished)
            OnLoadFinished(ok);
    });
    engine_->view = std::make_unique<QWebEngineView>();
    engine_->view->setPage(engine_->page.get());
    engine_->view->setContextMenuPolicy(Qt::NoContextMenu);
    // Ctrl+N would ask for a new window: taken here so it reaches no page.
    auto* noNewWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), engine_->view.get());
    noNewWindow->setContext(Qt::WidgetWithChildrenShortcut);
    layout()->addWidget(engine_->view.get());
    setFocusProxy(engine_->view.get());
    return true;
}

void ShareBrowser::Navigate(const std::string& url) {
    if (!Create())
        return;
    engine_->view->setUrl(QUrl(QString::fromStdString(url)));
}

void ShareBrowser::Back() {
    if (engine_)
        engine_->view->back();
}

void ShareBrowser::Forward() {
    if (engine_)
        engine_->view->forward();
}

void ShareBrowser::Reload() {
    if (engine_)
        engine_->view->reload();
}

SharePage* ShareBrowser::Page() const {
    return engine_ ? engine_->page.get() : nullptr;
}

QWebEngineView* ShareBrowser::View() const {
    return engine_ ? engine_->view.get() : nullptr;
}

#else

struct ShareBrowser::Engine {};

bool ShareBrowser::Create() {
    return false;
}

void ShareBrowser::Navigate(const std::string& url) {
    Trace("ShareBrowserMissing", url);
}

void ShareBrowser::Back() {}
void ShareBrowser::Forward() {}
void ShareBrowser::Reload() {}

SharePage* ShareBrowser::Page() const {
    return nullptr;
}

QWebEngineView* ShareBrowser::View() const {
    return nullptr;
}

#endif

ShareBrowser::ShareBrowser(QWidget* parent) : QWidget(parent) {
    setObjectName("Minweb");
    setFocusPolicy(Qt::StrongFocus);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
}

ShareBrowser::~ShareBrowser() = default;

#if VELMO_WEBENGINE
void ShareBrowser::ShowRootNotice() {
    if (findChild<QLabel*>("RootNotice"))
        return;
    Trace("ShareBrowser", "the web engine does not start for root");
    auto* notice = new QLabel(QString::fromUtf8(kRootNotice), this);
    notice->setObjectName("RootNotice");
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    layout()->addWidget(notice);
}
#endif

bool ShareBrowser::Created() const {
    return engine_ != nullptr;
}

}  // namespace velmo
