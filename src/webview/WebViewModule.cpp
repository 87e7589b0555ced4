#include "webview/WebViewModule.h"

#include <QtGlobal>

#include "webview/VelmoScheme.h"
#include "webview/WebPageView.h"

// The web engine's core library exports this for programs that start the engine after
// the application object exists; Qt's headers declare it only privately. It makes the
// OpenGL context the engine's views share with its compositor (and would make it before
// the application, had the library been linked: that put the GL driver into every start
// of the player).
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace velmo {

namespace {

// What must happen before the first profile: the engine fixes its list of schemes and
// reads the shared context when the first one is made.
void PrepareEngineOnce() {
    static const bool prepared = [] {
        RegisterVelmoScheme();
        QtWebEngineCore::initialize();
        return true;
    }();
    (void)prepared;
}

}  // namespace

std::unique_ptr<PageView> WebViewModule::CreatePageView(const std::string& userAgent) {
    PrepareEngineOnce();
    return std::make_unique<WebPageView>(userAgent);
}

}  // namespace velmo
