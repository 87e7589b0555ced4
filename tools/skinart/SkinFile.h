// A reading of skin.xml for the preview and the checks: the root's version, the info texts
// and each window element with the control elements that follow it. Values are converted
// the way the player's skin loader converts them, so what the preview shows is what the
// player will get.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace skinart {

struct SkinElement {
    QString name;  // lower-cased element name
    QString id;    // lower-cased "id"
    std::map<QString, QString> attrs;
    qint64 line = 0;

    bool has(const QString& key) const { return attrs.count(key) != 0; }
    QString text(const QString& key) const;
    int integer(const QString& key) const;
    QRect rect(const QString& key) const;
    std::optional<QColor> colour(const QString& key) const;
};

struct SkinWindow {
    SkinElement element;
    std::vector<SkinElement> controls;
};

struct SkinFile {
    QString path;
    QString folder;  // with a trailing slash; "filename" values are relative to it
    QString version;
    QString raw;  // the file's text, for checks the XML reader cannot make
    std::map<QString, QString> info;
    std::vector<SkinWindow> windows;

    const SkinWindow* window(const QString& id) const;
};

bool readSkinFile(const QString& path, SkinFile* out, QString* error);

// Conversions of attribute values (see the skin file format).
int skinInt(const QString& value);     // decimal or $hex, leading blanks, sign; else 0
QRect skinRect(const QString& value);  // "x,y,w,h"; anything else gives an empty rect
std::optional<QColor> skinColour(const QString& value);  // "RRGGBB" or "#RRGGBB"

struct Anchors {
    bool left = true, top = true, right = false, bottom = false;
};
// The anchors of an "align" code. Stretch codes count only for stretchable elements.
Anchors skinAnchors(const QString& align, bool stretchable);
// Whether the code is one of the listed ones (an unknown code silently means left/top).
bool isAlignCode(const QString& align);
bool isStretchCode(const QString& align);

}  // namespace skinart
