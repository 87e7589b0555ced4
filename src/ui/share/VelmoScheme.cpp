/*
 * Registers the velmo scheme with path syntax when the web engine is built in, and otherwise does
 * nothing.
 */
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
#endif
}

}  // namespace velmo
