/*
 * Registers the "velmo" scheme with the web engine once per process.
 */
#include "webview/VelmoScheme.h"

#include <QWebEngineUrlScheme>

namespace velmo {

void RegisterVelmoScheme() {
    // The static's initialiser runs only on the first call, so later calls register nothing.
    static const bool registered = [] {
        QWebEngineUrlScheme scheme("velmo");
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
        return true;
    }();
    (void)registered;
}

}  // namespace velmo
