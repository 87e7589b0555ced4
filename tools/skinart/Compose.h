// Composes a picture of one skinned window from skin.xml the way the player paints it: the
// frame pieces tiled by the frame rule, the shape cut where corner pixels are not opaque,
// each control's picture at its place after the anchors moved it for the window's size.
#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <map>

#include "SkinFile.h"

namespace skinart {

// Skin images by file name, loaded once.
class ImageCache {
  public:
    explicit ImageCache(QString folder) : folder_(std::move(folder)) {}
    // A null image when the file is missing or unreadable.
    const QImage& get(const QString& file);

  private:
    QString folder_;
    std::map<QString, QImage> images_;
};

struct ComposeOptions {
    QSize size;              // empty: the design size
    bool frameOnly = false;  // only the frame, no controls
    double position = 0.38;  // position slider, 0 … 1
    double volume = 0.7;     // volume slider, 0 … 1
};

// The window's size from its element: w × h kept within its min and max sizes.
QSize designSize(const SkinElement& window);

// The control's rectangle in a window of the given size.
QRect placeControl(const SkinElement& e, QSize design, QSize size);

QImage composeWindow(const SkinWindow& w, ImageCache& images, const ComposeOptions& options);

// The desktop lyric strip over a plain backdrop, width pixels wide.
QImage composeDesktopLyric(const SkinElement& e, int width);

// The font the player would use for a skin's font name and point size.
QFont skinFont(const QString& name, int points, bool bold = false);

}  // namespace skinart
