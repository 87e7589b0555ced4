/*
 * Installs Qt's Simplified Chinese catalogue from Qt's translations folder, or failing that the
 * program's own folder, stopping at the first one that loads and installs.
 */
#include "app/QtTranslations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

#include "core/base/Trace.h"

namespace velmo {

bool InstallQtChineseTranslations(QCoreApplication& app, const QString& programFolder) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              programFolder + "/translations"};
    for (const QString& folder : folders) {
        // "qt_zh_CN" gathers the catalogues of Qt's modules; the application owns it.
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(chinese, "qt", "_", folder) &&
            app.installTranslator(translator.get())) {
            // Ownership passes to the application only once both loading and installing succeed;
            // otherwise the unique pointer deletes this translator before the next folder gets a
            // fresh one.
            translator.release()->setParent(&app);
            return true;
        }
    }
    Trace("translations", "Qt's Chinese catalogue not found; Qt's dialogs stay in English");
    return false;
}

}  // namespace velmo
