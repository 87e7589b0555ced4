#include "ui/share/VelmoScheme.h"

#if VELMO_WEBENGINE
#include <QCoreApplication>
#include <QWebEngineUrlScheme>
#endif

namespace velmo {

void RegisterVelmoScheme() {
#if VELMO_WEBENGINE
    QWebEngineUrlScheme scheme("velmo");
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
    // The web engine shares its drawing context with the widgets; this too must be said
    // before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
}

}  // namespace velmo
