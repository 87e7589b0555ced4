/*
 * Checks parsed skin files against what the player's loader accepts and against what would render
 * badly, and appends each finding as "path:line: message" text. checkSkins reads each skin.xml
 * with readSkinFile and runs a Checker over it. It also records which (kind, window, id) controls
 * each skin set, so that with coverage on it can report table entries no skin provides.
 * Checker::run checks the raw text first (encoding, root version, tag shapes, info keys). It then
 * checks each window's frame geometry and alpha, then each of that window's controls (known id,
 * required attributes, align, bounds, sprite rectangles), and last that the main, share and lrc
 * windows exist. Images come from one ImageCache per skin, and window sizes and anchors use the
 * same helpers as the preview composer.
 */
#include "Check.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStringDecoder>
#include <set>
#include <tuple>

#include "Compose.h"
#include "SkinFile.h"

namespace skinart {
namespace {

// Every control the player takes from a skin: element, window, id. Buttons, check buttons
// and labels are looked up per window; the other elements by id alone, so for them the
// window here is only where the shipped skins put them.
struct KnownControl {
    const char* kind;
    // Matched in known() only for button, ckbutton and label; for the other kinds it is used only
    // in the coverage message.
    const char* window;
    const char* id;
};

// Drives both known(), which decides whether a control is reported as skipped, and the coverage
// report in checkSkins. Every entry added here becomes something the skin set as a whole must
// provide when coverage is on.
constexpr KnownControl kKnown[] = {
    {"button", "main", "previous"},   {"button", "main", "next"},
    {"button", "main", "menu"},       {"button", "main", "min"},
    {"button", "main", "rndlist"},    {"button", "main", "addfile"},
    {"button", "main", "delfile"},    {"button", "main", "listm"},
    {"button", "main", "pmode"},      {"button", "main", "close"},
    {"button", "share", "back"},      {"button", "share", "forward"},
    {"button", "share", "refresh"},   {"button", "share", "min"},
    {"button", "share", "max"},       {"button", "share", "close"},
    {"button", "share", "search"},    {"button", "share", "revious"},
    {"button", "share", "next"},      {"button", "lrc", "dlrc"},
    {"button", "lrc", "close"},       {"button", "lrc", "b5"},
    {"button", "lrc", "f5"},          {"button", "lrc", "slrc"},
    {"ckbutton", "main", "play"},     {"ckbutton", "main", "sound"},
    {"ckbutton", "main", "share"},    {"ckbutton", "main", "lrc"},
    {"label", "main", "timer"},       {"label", "main", "pmode"},
    {"label", "main", "stack"},       {"scrolltext", "main", "title"},
    {"slider", "main", "pgbmusic"},   {"slider", "main", "pgbvolume"},
    {"list", "main", "playlist"},     {"visual", "main", "ost"},
    {"visual", "main", "desktoplrc"}, {"visual", "lrc", "minlrc"},
    {"panel", "share", "tabvsv"},     {"text", "share", "sinput"},
};

// Also keys the coverage set in checkSkins. Kinds not looked up per window are stored with an
// empty window, so one skin setting them in any window covers the entry.
bool perWindow(const QString& kind) {
    return kind == QLatin1String("button") || kind == QLatin1String("ckbutton") ||
           kind == QLatin1String("label");
}

// Linear scan over kKnown. For example, ("slider", "share", "pgbmusic") matches because sliders
// ignore the window, while ("button", "share", "play") matches nothing.
bool known(const QString& kind, const QString& window, const QString& id) {
    for (const KnownControl& k : kKnown) {
        if (kind == QLatin1String(k.kind) && id == QLatin1String(k.id) &&
            (!perWindow(kind) || window == QLatin1String(k.window))) {
            return true;
        }
    }
    return false;
}

// Attributes each element must have, and which of them are colours.
struct Required {
    const char* kind;
    const char* id;  // nullptr: any id of the kind
    // Space-separated names, each checked with has().
    const char* attrs;
    // Space-separated names, each checked with colour().
    const char* colours;
};

// An element is checked against every row whose kind matches and whose id is null or equal to its
// own. A visual is therefore checked only by the row for its id, and a visual with any other id
// gets no attribute check.
constexpr Required kRequired[] = {
    {"window", nullptr, "w h minw minh maxw maxh tl tm tr bl bm br lm rm tc filename", "bgcolor"},
    {"button", nullptr, "x y w h nx ny px py hx hy hit filename", ""},
    {"ckbutton", nullptr, "x y w h nx ny px py hx hy cx cy cpx cpy chx chy hit filename", ""},
    {"label", nullptr, "x y w h font fsize", "fcolor"},
    {"scrolltext", nullptr, "x y w h font fsize tn", "bcolor fcolor"},
    {"slider", nullptr,
     "x y w h normalx normaly pressedx pressedy highlightedx highlightedy buttonw buttonh "
     "tilea tileb bordersize style kind filename",
     ""},
    {"list", nullptr, "x y w h nx ny px py hx hy sw sh ti font fsize filename",
     "bcolor selectioncolor textcolor textcurrcolor textscolor"},
    {"visual", "ost", "x y w h ttfs loff poff sp fbg fline fpeak filename", ""},
    {"visual", "minlrc", "x y w h hz font fsize", "color fcolor fccolor"},
    {"visual", "desktoplrc", "h alpha fsize font", "bgcolor colorbegin colorend"},
    {"panel", nullptr, "x y w h", "bcolor"},
    {"text", nullptr, "x y w h font fontsize", "bgcolor fontcolor"},
};

// Holds one parsed skin, its image cache and the shared output list for one run(). Problems are
// only appended, so several Checkers can feed the same list. skin_ is a reference, so a Checker
// must not outlive its SkinFile.
class Checker {
  public:
    explicit Checker(const SkinFile& skin, QStringList* problems)
        : skin_(skin), images_(skin.folder), problems_(problems) {}

    // Text checks come first, then each window followed by its own controls, then the
    // missing-window report. Findings appear in that order.
    void run() {
        checkText();
        for (const SkinWindow& w : skin_.windows) {
            checkWindow(w);
            for (const SkinElement& e : w.controls) {
                checkControl(w, e);
            }
        }
        for (const char* id : {"main", "share", "lrc"}) {
            if (skin_.window(QLatin1String(id)) == nullptr) {
                problem(0, QStringLiteral("no window \"%1\"").arg(QLatin1String(id)));
            }
        }
    }

  private:
    void problem(qint64 line, const QString& what) {
        *problems_ << QStringLiteral("%1:%2: %3").arg(skin_.path).arg(line).arg(what);
    }

    void checkText() {
        // Rereads the bytes from disk so that undecodable input shows as a decoder error; an empty
        // result is reported the same way. A file that cannot be opened gives no report here.
        QFile f(skin_.path);
        if (f.open(QIODevice::ReadOnly)) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8.decode(f.readAll());
            if (utf8.hasError() || text.isEmpty()) {
                problem(0, QStringLiteral("not valid UTF-8"));
            }
        }
        // An exact string comparison: any other spelling of the version, such as "3.00", is
        // reported.
        if (skin_.version != QLatin1String("3.0")) {
            problem(1, QStringLiteral("root version is \"%1\", the player wants \"3.0\"")
                           .arg(skin_.version));
        }
        // The loader applies only empty-element controls and only windows with an end tag.
        static const QRegularExpression openControl(
            QStringLiteral("<(button|ckbutton|label|scrolltext|slider|list|visual|panel|text)"
                           "\\b[^>]*[^/]>"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression closedWindow(QStringLiteral("<window\\b[^>]*/>"),
                                                     QRegularExpression::CaseInsensitiveOption);
        // Both patterns feed one loop; every match is reported with its line and the first 40
        // characters of the tag.
        for (const auto* re : {&openControl, &closedWindow}) {
            auto it = re->globalMatch(skin_.raw);
            while (it.hasNext()) {
                const auto m = it.next();
                const qint64 line = skin_.raw.left(m.capturedStart()).count(QLatin1Char('\n')) + 1;
                problem(line, QStringLiteral("element the loader would not apply: %1")
                                  .arg(m.captured().left(40)));
            }
        }
        // Only whether each key is present is checked.
        for (const char* key : {"name", "version", "author", "email", "homepage", "comment"}) {
            if (skin_.info.count(QLatin1String(key)) == 0) {
                problem(0, QStringLiteral("info has no %1").arg(QLatin1String(key)));
            }
        }
    }

    // A null image (missing, unreadable, or an empty filename) is reported on the asking element
    // and yields nullptr, so the caller skips its image-based checks. Every element that names the
    // same bad file gets its own report.
    const QImage* image(const SkinElement& e) {
        const QImage& img = images_.get(e.text(QStringLiteral("filename")));
        if (img.isNull()) {
            problem(e.line, QStringLiteral("image \"%1\" missing or unreadable")
                                .arg(e.text(QStringLiteral("filename"))));
            return nullptr;
        }
        return &img;
    }

    void inside(const SkinElement& e, const QImage& img, const QRect& r, const QString& what) {
        // Empty covers zero or negative sizes. For example, in a 100 x 20 image, r = (90,0,20,20)
        // ends at x 109 and is reported.
        if (r.isEmpty() || !img.rect().contains(r)) {
            problem(e.line, QStringLiteral("%1 (%2,%3,%4,%5) is not inside %6 (%7 x %8)")
                                .arg(what)
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())
                                .arg(e.text(QStringLiteral("filename")))
                                .arg(img.width())
                                .arg(img.height()));
        }
    }

    // Every matching kRequired row applies: each missing attribute and each colour that colour()
    // cannot read gives one problem, tagged with the element's line.
    void required(const SkinElement& e) {
        for (const Required& r : kRequired) {
            if (e.name != QLatin1String(r.kind) ||
                (r.id != nullptr && e.id != QLatin1String(r.id))) {
                continue;
            }
            const QString attrs = QString::fromLatin1(r.attrs);
            for (const QString& a : attrs.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (!e.has(a)) {
                    problem(e.line, QStringLiteral("%1 \"%2\" lacks \"%3\"").arg(e.name, e.id, a));
                }
            }
            const QString colours = QString::fromLatin1(r.colours);
            for (const QString& a : colours.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (!e.colour(a)) {
                    problem(e.line, QStringLiteral("%1 \"%2\": \"%3\" is not a colour the loader "
                                                   "reads (RRGGBB)")
                                        .arg(e.name, e.id, a));
                }
            }
        }
    }

    void checkWindow(const SkinWindow& w) {
        const SkinElement& e = w.element;
        required(e);
        // A max of 0 or less means no upper bound, as in designSize. For example, w=300 with
        // minw=320 is reported.
        const int width = e.integer("w"), height = e.integer("h");
        if (width < e.integer("minw") || height < e.integer("minh") ||
            (e.integer("maxw") > 0 && width > e.integer("maxw")) ||
            (e.integer("maxh") > 0 && height > e.integer("maxh"))) {
            problem(e.line, QStringLiteral("window \"%1\": size outside its min/max").arg(e.id));
        }
        const QImage* img = image(e);
        if (img == nullptr) {
            return;
        }
        const QImage px = img->convertToFormat(QImage::Format_ARGB32);
        struct Corner {
            const char* key;
            bool right, bottom;
        };
        // Tests the outermost pixel of each corner piece; for example, tr at (90,0,10,10) tests
        // (99,0). composeWindow cuts corner pixels that are not fully opaque out of the window, so
        // a fully opaque outer pixel leaves that corner square.
        for (const Corner c : {Corner{"tl", false, false}, Corner{"tr", true, false},
                               Corner{"bl", false, true}, Corner{"br", true, true}}) {
            const QRect r = e.rect(QLatin1String(c.key));
            inside(e, *img, r, QLatin1String(c.key));
            // Skips pieces already reported by inside(), so that pixel() is never read outside the
            // image.
            if (!img->rect().contains(r) || r.isEmpty()) {
                continue;
            }
            const QPoint outer(c.right ? r.right() : r.left(), c.bottom ? r.bottom() : r.top());
            if (qAlpha(px.pixel(outer)) != 0) {
                problem(e.line, QStringLiteral("window \"%1\": corner piece %2 has an opaque "
                                               "outer pixel, the corner stays square")
                                    .arg(e.id, QLatin1String(c.key)));
            }
        }
        // composeWindow draws frame pieces with Source composition, so a translucent edge pixel
        // replaces the background fill instead of blending over it and leaves a hole.
        for (const char* key : {"tm", "bm", "lm", "rm", "tc"}) {
            const QRect r = e.rect(QLatin1String(key));
            // A tc of zero width means no centre piece; composeWindow then tiles tm across the
            // whole top edge.
            if (QLatin1String(key) == QLatin1String("tc") && r.width() <= 0) {
                continue;
            }
            inside(e, *img, r, QLatin1String(key));
            // contains() is false for an empty rectangle, so empty pieces are not scanned.
            if (!img->rect().contains(r)) {
                continue;
            }
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    if (qAlpha(px.pixel(x, y)) != 255) {
                        problem(e.line, QStringLiteral("window \"%1\": edge piece %2 is not opaque "
                                                       "at (%3,%4)")
                                            .arg(e.id, QLatin1String(key))
                                            .arg(x)
                                            .arg(y));
                        // Ends both loops at the first bad pixel, so each piece gives at most one
                        // report.
                        y = r.bottom();
                        break;
                    }
                }
            }
        }
    }

    // Each x/y attribute pair is the top-left corner of a w x h sprite, and each sprite must lie
    // wholly inside the image.
    void checkSprites(const SkinElement& e, const QImage& img, int w, int h,
                      std::initializer_list<std::pair<const char*, const char*>> keys) {
        for (const auto& [kx, ky] : keys) {
            inside(e, img, QRect(e.integer(QLatin1String(kx)), e.integer(QLatin1String(ky)), w, h),
                   QStringLiteral("sprite %1/%2").arg(QLatin1String(kx), QLatin1String(ky)));
        }
    }

    void checkControl(const SkinWindow& w, const SkinElement& e) {
        const QString& k = e.name;
        // An unknown control gets this one report and no further checks.
        if (!known(k, w.element.id, e.id)) {
            problem(e.line, QStringLiteral("%1 \"%2\" is not a control of window \"%3\"; the "
                                           "loader skips it")
                                .arg(k, e.id, w.element.id));
            return;
        }
        required(e);
        const QString align = e.text(QStringLiteral("align"));
        if (!align.isEmpty() && !isAlignCode(align)) {
            problem(e.line, QStringLiteral("unknown align \"%1\"").arg(align));
        }
        // Per-window kinds and scrolltext cannot stretch; the remaining known kinds are the ones
        // Compose's stretchable() accepts.
        const bool stretchable = !perWindow(k) && k != QLatin1String("scrolltext");
        if (isStretchCode(align) && !stretchable) {
            problem(e.line,
                    QStringLiteral("%1 \"%2\" cannot stretch; align \"%3\" acts as left/top")
                        .arg(k, e.id, align));
        }
        // Controls are checked against the window at its design size, meaning w and h clamped to
        // their min and max.
        const QSize size = designSize(w.element);
        // desktoplrc has no x/y in kRequired and is composed on its own strip, so window bounds do
        // not apply to it.
        if (e.id != QLatin1String("desktoplrc")) {
            const QRect r(e.integer("x"), e.integer("y"), e.integer("w"), e.integer("h"));
            if (!QRect(QPoint(0, 0), size).contains(r)) {
                problem(e.line,
                        QStringLiteral("%1 \"%2\" reaches outside its window").arg(k, e.id));
            }
        }
        const int cw = e.integer("w"), ch = e.integer("h");
        if (k == QLatin1String("button") || k == QLatin1String("ckbutton")) {
            if (const QImage* img = image(e)) {
                checkSprites(e, *img, cw, ch, {{"nx", "ny"}, {"px", "py"}, {"hx", "hy"}});
                if (k == QLatin1String("ckbutton")) {
                    checkSprites(e, *img, cw, ch, {{"cx", "cy"}, {"cpx", "cpy"}, {"chx", "chy"}});
                }
                if (img->height() != ch) {
                    problem(e.line, QStringLiteral("%1 \"%2\": image is %3 high, the button %4")
                                        .arg(k, e.id)
                                        .arg(img->height())
                                        .arg(ch));
                }
            }
        } else if (k == QLatin1String("slider")) {
            if (const QImage* img = image(e)) {
                const int bw = e.integer("buttonw"), bh = e.integer("buttonh");
                checkSprites(e, *img, bw, bh,
                             {{"normalx", "normaly"},
                              {"pressedx", "pressedy"},
                              {"highlightedx", "highlightedy"}});
                // Only the low byte counts, as in drawSlider; for example, 258 reads as 2.
                const int border = e.integer("bordersize") & 0xff;
                for (const char* key : {"tilea", "tileb"}) {
                    const QRect t = e.rect(QLatin1String(key));
                    inside(e, *img, t, QLatin1String(key));
                    // drawSlider tiles the middle of tilea only when its width minus twice the
                    // border is positive.
                    if (t.width() <= 2 * border || t.height() != ch) {
                        problem(e.line, QStringLiteral("slider \"%1\": %2 must be wider than twice "
                                                       "bordersize and as high as the slider")
                                            .arg(e.id, QLatin1String(key)));
                    }
                }
                if (bh > ch || bw > cw) {
                    problem(
                        e.line,
                        QStringLiteral("slider \"%1\": thumb larger than the slider").arg(e.id));
                }
            }
        } else if (k == QLatin1String("list")) {
            if (const QImage* img = image(e)) {
                // The list's scrollbar sprites are sw x sh; ti is the track tile, which drawList
                // repeats down the scrollbar.
                checkSprites(e, *img, e.integer("sw"), e.integer("sh"),
                             {{"nx", "ny"}, {"px", "py"}, {"hx", "hy"}});
                inside(e, *img, e.rect("ti"), QStringLiteral("ti"));
            }
        } else if (k == QLatin1String("visual") && e.id == QLatin1String("ost")) {
            if (const QImage* img = image(e)) {
                const QRect bg = e.rect("fbg"), line = e.rect("fline"), peak = e.rect("fpeak");
                inside(e, *img, bg, QStringLiteral("fbg"));
                inside(e, *img, line, QStringLiteral("fline"));
                inside(e, *img, peak, QStringLiteral("fpeak"));
                const int ttfs = e.integer("ttfs");
                // drawSpectrum draws min(ttfs, 128) + 1 bars.
                if (ttfs < 0 || ttfs > 128) {
                    problem(e.line, QStringLiteral("ttfs must lie within 0 … 128"));
                }
                if (line.width() != peak.width() || line.height() != bg.height() ||
                    bg.height() != ch) {
                    problem(e.line,
                            QStringLiteral("spectrum: fline and fpeak must be equally wide, "
                                           "fline, fbg and the control equally high"));
                }
                // The display paints only fbg's width; a stretched control must not outgrow it.
                const bool stretches = skinAnchors(e.text("align"), true).right;
                const int maxW = w.element.integer("maxw");
                const int widest = stretches && maxW > 0 ? cw + maxW - size.width() : cw;
                if (bg.width() < widest) {
                    problem(e.line,
                            QStringLiteral("spectrum background %1 wide, control may reach %2")
                                .arg(bg.width())
                                .arg(widest));
                }
            }
        }
    }

    const SkinFile& skin_;
    ImageCache images_;
    QStringList* problems_;
};

}  // namespace

// An unreadable file contributes only the reader's error and no coverage. The result is true only
// when the list is empty afterwards, so entries already in the list before the call also make it
// false.
bool checkSkins(const QStringList& skinXmls, bool coverage, QStringList* problems) {
    std::set<std::tuple<QString, QString, QString>> covered;
    for (const QString& path : skinXmls) {
        SkinFile skin;
        QString error;
        if (!readSkinFile(path, &skin, &error)) {
            *problems << error;
            continue;
        }
        Checker(skin, problems).run();
        for (const SkinWindow& w : skin.windows) {
            for (const SkinElement& e : w.controls) {
                // The key is built the same way as the lookup below: per-window kinds keep the
                // window id, other kinds get an empty window.
                covered.emplace(e.name, perWindow(e.name) ? w.element.id : QString(), e.id);
            }
        }
    }
    // Without coverage the loop ends at once.
    for (const KnownControl& k : kKnown) {
        if (!coverage) {
            break;
        }
        const QString kind = QLatin1String(k.kind);
        if (covered.count({kind, perWindow(kind) ? QLatin1String(k.window) : QString(),
                           QLatin1String(k.id)}) == 0) {
            *problems << QStringLiteral("no skin sets %1 \"%2\" of window \"%3\"")
                             .arg(kind, QLatin1String(k.id), QLatin1String(k.window));
        }
    }
    return problems->isEmpty();
}

}  // namespace skinart
