/*
 * Reads skin.xml with QXmlStreamReader into a SkinFile, and converts attribute values the way the
 * header lists. Start elements before the tarsel.skin root are skipped, and text inside info is
 * stored under its element's name. Every later element that has attributes is appended to the most
 * recently accepted window, however deeply it is nested, because no end tag resets that window.
 * The converters turn a bad value into 0, an empty rect or no colour rather than an error, and the
 * align table maps codes to Anchors.
 */
#include "SkinFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

namespace skinart {

QString SkinElement::text(const QString& key) const {
    const auto it = attrs.find(key);
    // A missing key gives a null QString, which makes integer 0, rect empty and colour empty.
    return it == attrs.end() ? QString() : it->second;
}

int SkinElement::integer(const QString& key) const {
    return skinInt(text(key));
}
QRect SkinElement::rect(const QString& key) const {
    return skinRect(text(key));
}
std::optional<QColor> SkinElement::colour(const QString& key) const {
    return skinColour(text(key));
}

const SkinWindow* SkinFile::window(const QString& id) const {
    // Linear search by lower-cased id. The pointer points into windows and stays valid only while
    // that vector is not resized.
    for (const SkinWindow& w : windows) {
        if (w.element.id == id) {
            return &w;
        }
    }
    return nullptr;
}

namespace {

SkinElement elementOf(const QXmlStreamReader& xml) {
    SkinElement e;
    // Element names and ids are lower-cased, but attribute names keep their case, so keys such as
    // "maxw" must match the file's spelling exactly.
    e.name = xml.name().toString().toLower();
    e.line = xml.lineNumber();
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        e.attrs[a.name().toString()] = a.value().toString();
    }
    e.id = e.text(QStringLiteral("id")).toLower();
    return e;
}

}  // namespace

bool readSkinFile(const QString& path, SkinFile* out, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot open").arg(path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    SkinFile skin;
    skin.path = path;
    skin.folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    skin.raw = QString::fromUtf8(bytes);

    QXmlStreamReader xml(bytes);
    bool rootFound = false;
    int infoDepth = 0;  // > 0 while inside <info>
    QString infoField;
    SkinWindow* current = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const SkinElement e = elementOf(xml);
            if (!rootFound) {
                if (e.name == QLatin1String("tarsel.skin")) {
                    rootFound = true;
                    skin.version = e.text(QStringLiteral("ver"));
                }
                continue;
            }
            // infoDepth is 1 on info and 2 on a field inside it. Only text seen at depth 2 or
            // deeper is kept, under the innermost element's name.
            if (infoDepth > 0 || e.name == QLatin1String("info")) {
                ++infoDepth;
                infoField = e.name;
                continue;
            }
            if (e.name == QLatin1String("window")) {
                // Only the first window of each id counts; later ones leave the current
                // window as it was, just as the loader does.
                if (!e.attrs.empty() && skin.window(e.id) == nullptr &&
                    (e.id == QLatin1String("main") || e.id == QLatin1String("share") ||
                     e.id == QLatin1String("lrc"))) {
                    skin.windows.push_back(SkinWindow{e, {}});
                    current = &skin.windows.back();
                }
                continue;
            }
            // Elements without attributes are dropped, and so is every element before the first
            // accepted window.
            if (current != nullptr && !e.attrs.empty()) {
                current->controls.push_back(e);
            }
        } else if (xml.isEndElement()) {
            if (infoDepth > 0) {
                --infoDepth;
                infoField.clear();
            }
        } else if (xml.isCharacters() && infoDepth > 1 && !xml.isWhitespace()) {
            skin.info[infoField] = xml.text().toString();
        }
    }
    // A parse error is reported first, with the reader's line number. A file that parses but has
    // no root fails next.
    if (xml.hasError()) {
        *error = QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    if (!rootFound) {
        *error = QStringLiteral("%1: no tarsel.skin root element").arg(path);
        return false;
    }
    *out = std::move(skin);
    return true;
}

int skinInt(const QString& value) {
    QString v = value;
    // Strips leading blanks, one sign, then an optional '$' for hex. " -$1F" gives -31. "+-5"
    // gives 0 because a second sign is refused, and "12px" and "$" give 0 because the conversion
    // fails.
    while (v.startsWith(QLatin1Char(' ')) || v.startsWith(QLatin1Char('\t'))) {
        v.remove(0, 1);
    }
    bool negative = false;
    if (v.startsWith(QLatin1Char('-')) || v.startsWith(QLatin1Char('+'))) {
        negative = v.startsWith(QLatin1Char('-'));
        v.remove(0, 1);
    }
    int base = 10;
    if (v.startsWith(QLatin1Char('$'))) {
        base = 16;
        v.remove(0, 1);
    }
    bool ok = false;
    const int n = v.toInt(&ok, base);
    if (!ok || v.isEmpty() || v.front() == QLatin1Char('+') || v.front() == QLatin1Char('-')) {
        return 0;
    }
    return negative ? -n : n;
}

QRect skinRect(const QString& value) {
    const QStringList parts = value.split(QLatin1Char(','));
    // Needs exactly four comma-separated numbers, each decimal or $hex with leading spaces
    // allowed. "$10,20,30,40" gives QRect(16, 20, 30, 40), and any part that fails empties the
    // whole rect.
    if (parts.size() != 4) {
        return {};
    }
    int n[4];
    for (int i = 0; i < 4; ++i) {
        QString s = parts[i];
        while (s.startsWith(QLatin1Char(' '))) {
            s.remove(0, 1);
        }
        bool ok = false;
        n[i] = s.startsWith(QLatin1Char('$')) ? s.mid(1).toInt(&ok, 16) : s.toInt(&ok, 10);
        if (!ok) {
            return {};
        }
    }
    return QRect(n[0], n[1], n[2], n[3]);
}

std::optional<QColor> skinColour(const QString& value) {
    QString v = value;
    if (v.startsWith(QLatin1Char('#'))) {
        v.remove(0, 1);
    }
    // After the optional '#', exactly six hex digits are needed, so "#12345" gives nullopt. A
    // colour that converts is always opaque.
    if (v.size() != 6) {
        return std::nullopt;
    }
    bool ok = false;
    const uint rgb = v.toUInt(&ok, 16);
    if (!ok) {
        return std::nullopt;
    }
    return QColor::fromRgb(rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff);
}

namespace {

struct AlignCode {
    const char* code;
    Anchors anchors;
    bool stretch;
};

// Anchors are listed in field order left, top, right, bottom. "RT" anchors right and top, and "C"
// anchors nothing. Codes that anchor opposite sides are the stretch codes.
constexpr AlignCode kCodes[] = {
    {"RT", {false, true, true, false}, false},    {"LB", {true, false, false, true}, false},
    {"RB", {false, false, true, true}, false},    {"LRCT", {false, true, false, false}, false},
    {"LRCB", {false, false, false, true}, false}, {"TBCL", {true, false, false, false}, false},
    {"TBCR", {false, false, true, false}, false}, {"C", {false, false, false, false}, false},
    {"LRT", {true, true, true, false}, true},     {"LRB", {true, false, true, true}, true},
    {"LTB", {true, true, false, true}, true},     {"RTB", {false, true, true, true}, true},
    {"LRTB", {true, true, true, true}, true},
};

const AlignCode* findCode(const QString& align) {
    // Upper-casing first makes matching ignore case, so "rt" finds "RT".
    const QString up = align.toUpper();
    for (const AlignCode& c : kCodes) {
        if (up == QLatin1String(c.code)) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace

Anchors skinAnchors(const QString& align, bool stretchable) {
    const AlignCode* c = findCode(align);
    // Unknown codes fall back to Anchors' defaults, left and top, and so do stretch codes on an
    // element that cannot stretch: "LRTB" on a fixed-size element anchors left and top only.
    if (c == nullptr || (c->stretch && !stretchable)) {
        return Anchors{};
    }
    return c->anchors;
}

bool isAlignCode(const QString& align) {
    return findCode(align) != nullptr;
}

bool isStretchCode(const QString& align) {
    const AlignCode* c = findCode(align);
    return c != nullptr && c->stretch;
}

}  // namespace skinart
