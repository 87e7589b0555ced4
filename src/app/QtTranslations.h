#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog) in Chinese, as the rest
// of the interface is, whatever the desktop's language.

#include <QCoreApplication>
#include <QString>

namespace velmo {

// Installs Qt's Simplified Chinese catalogue on `app` from Qt's translations folder, or
// from "translations" beside the executable for a copy that carries its own. False (and
// a trace) when neither has it: Qt's English texts stay.
bool InstallQtChineseTranslations(QCoreApplication& app, const QString& programFolder);

}  // namespace velmo
