// Pictures of a skin for people: a sheet with the three windows as they sit on screen, the
// same windows grown to show how controls follow a resize, the desktop lyric strip and every
// button state; and the main window alone as the skin's screenshot.
#pragma once

#include <QString>

namespace skinart {

bool writePreview(const QString& skinXml, const QString& outPng, QString* error);
bool writeScreenshot(const QString& skinXml, const QString& outPng, QString* error);

}  // namespace skinart
