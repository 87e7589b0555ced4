/*
 * Gives the share window its page view only when first asked. Create returns early when a view
 * already exists or an earlier attempt failed. Otherwise it refuses the root case before anything
 * is loaded, then makes the view through the module. It wires the view's two callbacks to this
 * widget's own handlers and puts the view's widget in the layout. unavailable_ keeps a failure for
 * good, so the notice is added once and nothing is retried. Only Navigate creates the view; Back,
 * Forward and Reload do nothing until it exists.
 */
#include "ui/share/ShareBrowser.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/base/Trace.h"
#include "ui/share/PageView.h"
#include "ui/share/PageViewModule.h"

namespace velmo {

namespace {

// The web engine will not start its sandbox for root and ends the whole process instead;
// only the user can choose to run it unsandboxed (QTWEBENGINE_DISABLE_SANDBOX, or
// --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS), never the player.
bool EngineWouldRefuseToStart() {
    // A non-root user always gets the sandbox, so the engine starts.
    if (::geteuid() != 0)
        return false;
    const char* disabled = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    // Any non-empty value other than "0" counts as the user's opt-out; unset, empty or "0" falls
    // through to the flags.
    if (disabled && *disabled && std::strcmp(disabled, "0") != 0)
        return false;
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // A plain substring test: "--no-sandbox" anywhere in the flags counts.
    return !(flags && std::strstr(flags, "--no-sandbox"));
}

constexpr const char* kRootNotice =
    "以 root 身份运行时，网页引擎不能启动，乐库网页无法显示；歌曲搜索仍可使用。"
    "请以普通用户身份运行播放器；若确需以 root 运行，可设置环境变量 "
    "QTWEBENGINE_DISABLE_SANDBOX=1 后重新启动（网页引擎将在没有沙盒保护的情况下运行，"
    "只应打开可信的网页）。";
constexpr const char* kNoModuleNotice =
    "网页组件 velmo-webview.so 缺失或无法载入，乐库网页无法显示；歌曲搜索仍可使用。"
    "重新安装播放器可以恢复它。";

}  // namespace

ShareBrowser::ShareBrowser(QWidget* parent) : QWidget(parent) {
    setObjectName("Minweb");
    setFocusPolicy(Qt::StrongFocus);
    auto* box = new QVBoxLayout(this);
    // No margins, so the page or the notice fills the whole area.
    box->setContentsMargins(0, 0, 0, 0);
}

ShareBrowser::~ShareBrowser() = default;

bool ShareBrowser::Create() {
    // Success is checked before failure; a view, once made, is never replaced.
    if (view_)
        return true;
    // Stops a failed attempt from being retried and from adding a second notice.
    if (unavailable_)
        return false;
    // This has to come before MakePageView, because loading the module starts the engine, and the
    // engine would end the process.
    if (EngineWouldRefuseToStart()) {
        Trace("ShareBrowser", "the web engine does not start for root");
        unavailable_ = true;
        ShowNotice(kRootNotice);
        return false;
    }
    PageViewMade made = MakePageView(kUserAgent);
    if (!made.view) {
        Trace("ShareBrowser", "no web view: " + made.error);
        unavailable_ = true;
        ShowNotice(kNoModuleNotice);
        return false;
    }
    view_ = std::move(made.view);
    // Every navigation is traced. It is cancelled only when the window has set a handler and that
    // handler returns true; with no handler, every navigation goes ahead.
    view_->OnBeforeNavigate = [this](const PageNavigation& navigation) {
        Trace("ShareNavigation", navigation.url + " (from " + navigation.pageUrl +
                                     (navigation.mainFrame ? "" : ", a frame") +
                                     (navigation.redirect ? ", a redirect" : "") + ")");
        return OnBeforeNavigate && OnBeforeNavigate(navigation);
    };
    view_->OnLoadFinished = [this](bool ok) {
        if (OnLoadFinished)
            OnLoadFinished(ok);
    };
    layout()->addWidget(view_->Widget());
    // The widget takes StrongFocus, so focus given to the browser goes on into the page.
    setFocusProxy(view_->Widget());
    return true;
}

bool ShareBrowser::Created() const {
    return view_ != nullptr;
}

void ShareBrowser::Navigate(const std::string& url) {
    // Navigate is the one call that creates the view; when that fails, the address is only traced.
    if (!Create()) {
        Trace("ShareBrowserMissing", url);
        return;
    }
    view_->Navigate(url);
}

void ShareBrowser::Back() {
    // Before the view exists there is no history, so this does nothing.
    if (view_)
        view_->Back();
}

void ShareBrowser::Forward() {
    if (view_)
        view_->Forward();
}

void ShareBrowser::Reload() {
    if (view_)
        view_->Reload();
}

PageView* ShareBrowser::View() const {
    return view_.get();
}

void ShareBrowser::ShowNotice(const char* text) {
    auto* notice = new QLabel(QString::fromUtf8(text), this);
    notice->setObjectName("ViewNotice");
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    // It stands where the page would be, dark on white like a page: the skin's own
    // colours behind it can be as dark as the text.
    QPalette colours = notice->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    notice->setPalette(colours);
    notice->setAutoFillBackground(true);
    layout()->addWidget(notice);
}

}  // namespace velmo
