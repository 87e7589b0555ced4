/*
 * Renders preview images of skin windows as the player would draw them. composeWindow clamps the
 * declared size with designSize and tiles the frame from the window element's corner and edge
 * pieces. Unless only the frame is wanted, it places each control with placeControl and paints
 * each kind with fixed sample content, then makes non-opaque corner pixels transparent to mimic
 * the window shape. ImageCache loads each image file once per folder. composeDesktopLyric renders
 * the desktop lyric strip separately, and skinFont converts the skin's point sizes to pixel sizes.
 */
#include "Compose.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Canvas.h"

namespace skinart {

// Null images are cached too, so a missing file is tried only once. The path is folder_ and file
// joined without a separator.
const QImage& ImageCache::get(const QString& file) {
    auto it = images_.find(file);
    if (it == images_.end()) {
        QImage img(folder_ + file);
        if (!img.isNull()) {
            // Stored premultiplied, the format QPainter draws fastest.
            img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
        it = images_.emplace(file, img).first;
    }
    return it->second;
}

// Applies the max first and the min second, so min wins when the two conflict; a max of 0 or less
// means unbounded. For example, w=500, minw=200, maxw=400 gives 400.
QSize designSize(const SkinElement& window) {
    auto clampTo = [](int v, int lo, int hi) {
        if (hi > 0) {
            v = std::min(v, hi);
        }
        return std::max(v, lo);
    };
    return {clampTo(window.integer("w"), window.integer("minw"), window.integer("maxw")),
            clampTo(window.integer("h"), window.integer("minh"), window.integer("maxh"))};
}

namespace {

// Tells skinAnchors whether an align may anchor both opposite edges, which makes the control
// stretch.
bool stretchable(const QString& kind) {
    return kind == QLatin1String("slider") || kind == QLatin1String("list") ||
           kind == QLatin1String("visual") || kind == QLatin1String("panel") ||
           kind == QLatin1String("text");
}

// One axis of the anchoring rule.
void follow(int& pos, int& len, bool lead, bool trail, int before, int after) {
    // Both edges anchored: the length grows with the window; for example, len 100, 400 to 500
    // gives 200. Trailing edge only: the control moves by the same amount. Leading edge only:
    // nothing changes. Neither: the centre scales in proportion. For example, pos 100, len 50, 400
    // to 600: centre 125 becomes 187.5, rounds to 188, and pos becomes 163. len / 2 is integer
    // division.
    if (lead && trail) {
        len += after - before;
    } else if (trail) {
        pos += after - before;
    } else if (!lead) {
        const double centre = pos + len / 2;
        pos = static_cast<int>(std::lround(centre * after / before)) - len / 2;
    }
}

// The block transfer of the player's bitmap: the source rectangle is clipped to the image,
// and what is left lands where it would have landed unclipped.
void blit(QPainter& p, const QImage& img, const QRect& src, int x, int y) {
    // Example: src (-5,0,20,10) drawn at x 0 clips to (0,0,15,10), which lands at x 5.
    const QRect clipped = src.intersected(img.rect());
    if (clipped.isEmpty()) {
        return;
    }
    p.drawImage(QPoint(x + clipped.x() - src.x(), y + clipped.y() - src.y()), img, clipped);
}

void drawText(QPainter& p, const QRect& r, const QFont& font, const QColor& c, const QString& s,
              int flags) {
    p.setFont(font);
    p.setPen(c);
    p.drawText(r, flags, s);
}

// P is the thumb's left edge: round((W - thumbW) * fraction); for example, W 200, thumb 10 and
// fraction 0.5 give 95. tilea is the empty track and tileb the filled one. Style 1 draws only
// tilea and never the filled part. Everything is clipped to the control.
void drawSlider(QPainter& p, const SkinElement& e, const QRect& r, const QImage& img,
                double fraction) {
    const QRect T = e.rect("tilea"), F = e.rect("tileb");
    const int B = e.integer("bordersize") & 0xff;
    const int style = e.has("style") ? e.integer("style") : 0;
    const bool complex = style == 1;
    const int W = r.width();
    const int thumbW = e.integer("buttonw");
    const int P = static_cast<int>(std::lround((W - thumbW) * fraction));
    p.save();
    p.translate(r.topLeft());
    p.setClipRect(QRect(0, 0, W, r.height()));
    if (B > 0) {
        // The left border of the empty track, then the filled tile's left part P wide, which the
        // middle tiling below partly draws over.
        blit(p, img, QRect(T.x(), T.y(), B, T.height()), 0, 0);
        if (!complex) {
            blit(p, img, QRect(F.x(), F.y(), P, F.height()), 0, 0);
        }
    }
    // Middle pieces go in steps of mid. Steps left of P use tileb's middle; the first step at or
    // past P is moved back to exactly P, so the empty track starts at the thumb. The do-while
    // draws at least one piece.
    const int mid = T.width() - 2 * B;
    if (mid > 0) {
        int x = B;
        bool jumped = false;
        do {
            if (x < P && !complex) {
                blit(p, img, QRect(F.x() + B, F.y(), F.width() - 2 * B, F.height()), x, 0);
            } else {
                if (!jumped && !complex && P > B) {
                    x = P;
                    jumped = true;
                }
                blit(p, img, QRect(T.x() + B, T.y(), mid, T.height()), x, 0);
            }
            x += mid;
        } while (x < W);
        if (!complex) {
            // One more empty-track piece starting at max(B, P).
            blit(p, img, QRect(T.x() + B, T.y(), mid, T.height()), std::max(B, P), 0);
        }
    }
    if (B > 0) {
        // The right border of the empty track; when P reaches into it, the filled border covers
        // the first P - (W - B) pixels of it.
        blit(p, img, QRect(T.x() + T.width() - B, T.y(), B, T.height()), W - B, 0);
        if (!complex && W - B < P) {
            blit(p, img, QRect(F.x() + F.width() - B, F.y(), P - (W - B), F.height()), W - B, 0);
        }
    }
    // The thumb is drawn last, at the top of the control, from its normal sprite.
    blit(p, img, QRect(e.integer("normalx"), e.integer("normaly"), thumbW, e.integer("buttonh")), P,
         0);
    p.restore();
}

// Sample titles for the list preview; their count also sizes the number column and decides whether
// a scrollbar appears.
const char* const kSongs[] = {
    "晨光里的单车 - 青禾乐队",
    "海边的风 - 林小满",
    "Slow Tide - Harbor Lights",
    "夜航星 - 北岸",
    "山间小路 - 陈一舟",
    "旧城的雨 - 白鸽合唱团",
    "Paper Moon - The Lanterns",
    "月光码头 - 周末乐团",
    "无人知晓的夏天 - 苏芮安",
    "Glass Garden - Mira Vale",
    "远方来信 - 木子",
    "等一朵云 - 夏栀",
    "Blue Hour - Northbound",
    "蒲公英的约定 - 叶知秋",
    "星河长明 - 晚风",
    "Lighthouse - Ivy & Stone",
    "小城故事多 - 阿桥",
    "风吹麦浪 - 田野合唱团",
    "Afterglow - Sunday Kids",
    "春日来信 - 沈一白",
    "听海 - 蓝鲸",
    "Driftwood - Calm Harbor",
    "青石巷 - 烟雨",
    "归途 - 远山",
};
constexpr int kSongCount = static_cast<int>(std::size(kSongs));

// Rows are a fixed 14 pixels. A list lower than kSongCount * 14 = 336 pixels gets a scrollbar, and
// its rows narrow by sw. Row 4 is drawn selected and row 1 as the current song. Each row holds a
// number, an elided title and a duration; for example, row 5 shows 3 + 2 = 5 minutes and 85 % 60 =
// 25 seconds, "5:25".
void drawList(QPainter& p, const SkinElement& e, const QRect& r, const QImage& img) {
    p.save();
    p.translate(r.topLeft());
    p.setClipRect(QRect(0, 0, r.width(), r.height()));
    const QColor back = e.colour("bcolor").value_or(Qt::white);
    p.fillRect(QRect(0, 0, r.width(), r.height()), back);
    constexpr int kItemH = 14;
    const int sw = e.integer("sw");
    const bool scroll = r.height() < kSongCount * kItemH;
    const int rowW = scroll ? r.width() - sw : r.width();
    const QFont font = skinFont(e.text("font"), e.integer("fsize"));
    const QFontMetrics fm(font);
    const int numW = fm.horizontalAdvance(QStringLiteral("%1.  ").arg(kSongCount));
    const int lenW = fm.horizontalAdvance(QStringLiteral("Mnn:ss"));
    for (int i = 0; i * kItemH < r.height() && i < kSongCount; ++i) {
        QRect row(0, i * kItemH, rowW, kItemH);
        QColor text = e.colour("textcolor").value_or(Qt::black);
        if (i == 4) {
            p.fillRect(row, e.colour("selectioncolor").value_or(Qt::blue));
            text = e.colour("textscolor").value_or(Qt::white);
        }
        if (i == 1) {
            text = e.colour("textcurrcolor").value_or(Qt::green);
        }
        drawText(p, row.adjusted(3, 0, 0, 0), font, text, QStringLiteral("%1.").arg(i + 1),
                 Qt::AlignLeft | Qt::AlignTop);
        row.setLeft(row.left() + numW);
        row.setRight(row.right() - lenW - 3);
        const QString caption =
            fm.elidedText(QString::fromUtf8(kSongs[i]), Qt::ElideRight, row.width());
        drawText(p, row, font, text, caption, Qt::AlignLeft | Qt::AlignTop);
        const QRect len(row.right() + 1, row.top(), lenW, kItemH);
        drawText(p, len, font, text,
                 QStringLiteral("%1:%2").arg(3 + i % 3).arg((i * 17) % 60, 2, 10, QLatin1Char('0')),
                 Qt::AlignRight | Qt::AlignTop);
    }
    // The track tile repeats down the scrollbar, then the nx/ny sprite (sw x sh) sits at its top.
    // The height test keeps a zero-height tile from looping forever.
    if (scroll) {
        const QRect ti = e.rect("ti");
        p.translate(r.width() - sw, 0);
        if (ti.height() > 0) {
            for (int y = 0; y < r.height(); y += ti.height()) {
                blit(p, img, ti, 0, y);
            }
        }
        blit(p, img, QRect(e.integer("nx"), e.integer("ny"), sw, e.integer("sh")), 0, 0);
    }
    p.restore();
}

// Draws into a frame exactly fbg's size and then clips it to the control, so a control wider than
// fbg shows nothing past that width. Bar i sits at i times the sprite width plus 1; its level is
// capped at fbg's height, and its peak sits 2 to 5 pixels higher.
void drawSpectrum(QPainter& p, const SkinElement& e, const QRect& r, const QImage& img) {
    const QRect bg = e.rect("fbg"), line = e.rect("fline"), peak = e.rect("fpeak");
    const int H = bg.height();
    QImage frame(bg.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
        QPainter fp(&frame);
        fp.setCompositionMode(QPainter::CompositionMode_Source);
        blit(fp, img, bg, 0, 0);
        const int bars = std::min(e.integer("ttfs"), 128) + 1;
        for (int i = 0; i < bars; ++i) {
            // A made-up, fixed spectrum: strong lows, a bump in the middle, some ripple.
            const double x = i / 128.0;
            const double v = 0.85 * std::exp(-3.2 * x) +
                             0.35 * std::exp(-std::pow((x - 0.35) / 0.12, 2)) +
                             0.12 * std::fabs(std::sin(i * 1.7)) + 0.05;
            const int level = std::min(H, static_cast<int>(v * H * 0.9));
            const int peakLevel = std::min(H, level + 2 + (i * 7) % 4);
            blit(fp, img, peak, i * (peak.width() + 1), H - peakLevel);
            // The source starts level pixels above fline's bottom, so only fline's lower part
            // shows, ending at fbg's bottom; blit's clipping trims the rest.
            blit(fp, img, QRect(line.x(), line.y() + H - level, line.width(), line.height()),
                 i * (line.width() + 1), H - level + 1);
        }
    }
    p.save();
    p.setClipRect(r);
    p.drawImage(r.topLeft(), frame);
    p.restore();
}

void drawLyricView(QPainter& p, const SkinElement& e, const QRect& r) {
    static const char* const kLines[] = {
        "风从远方来",   "吹过安静的街", "我在灯下写一封信", "给明天的自己",
        "星光落在窗边", "像你说过的话", "慢慢亮起来",
    };
    p.save();
    p.setClipRect(r);
    p.fillRect(r, e.colour("color").value_or(Qt::black));
    const QFont font = skinFont(e.text("font"), e.integer("fsize"));
    const int step = QFontMetrics(font).height() + (e.integer("hz") & 0xff);
    const int current = 3;
    const int centreY = r.center().y();
    for (int i = 0; i < 7; ++i) {
        const QRect line(r.left(), centreY - step / 2 + (i - current) * step, r.width(), step);
        drawText(p, line, font,
                 i == current ? e.colour("fccolor").value_or(Qt::white)
                              : e.colour("fcolor").value_or(Qt::gray),
                 QString::fromUtf8(kLines[i]), Qt::AlignCenter);
    }
    p.restore();
}

}  // namespace

QRect placeControl(const SkinElement& e, QSize design, QSize size) {
    int x = e.integer("x"), y = e.integer("y"), w = e.integer("w"), h = e.integer("h");
    Anchors a = skinAnchors(e.text("align"), stretchable(e.name));
    // Sliders ignore their align on the long axis: a kind of "H" (any case) stretches left to
    // right, any other kind stretches top to bottom.
    if (e.name == QLatin1String("slider")) {
        if (e.text("kind").compare(QLatin1String("H"), Qt::CaseInsensitive) == 0) {
            a.left = a.right = true;
        } else {
            a.top = a.bottom = true;
        }
    }
    follow(x, w, a.left, a.right, design.width(), size.width());
    follow(y, h, a.top, a.bottom, design.height(), size.height());
    return {x, y, w, h};
}

// An empty options.size means the design size. The background colour is filled first; frame pieces
// then replace it under Source composition. Each edge tiles from the end of one corner up to the
// start of the next and may overshoot; the corners drawn afterwards cover the overshoot. A
// zero-width tile steps by 5 so the loops end. For example, W 400 and tc 60 put the centre piece
// at 170.
QImage composeWindow(const SkinWindow& win, ImageCache& images, const ComposeOptions& options) {
    const SkinElement& we = win.element;
    const QSize design = designSize(we);
    const QSize size = options.size.isEmpty() ? design : options.size;
    const int W = size.width(), H = size.height();
    QImage out = newImage(W, H);
    const QImage& frameImg = images.get(we.text("filename"));
    const QRect tl = we.rect("tl"), tm = we.rect("tm"), tr = we.rect("tr");
    const QRect bl = we.rect("bl"), bm = we.rect("bm"), br = we.rect("br");
    const QRect lm = we.rect("lm"), rm = we.rect("rm"), tc = we.rect("tc");
    {
        QPainter p(&out);
        p.fillRect(out.rect(), we.colour("bgcolor").value_or(Qt::black));
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const int tmw = tm.width() > 0 ? tm.width() : 5;
        const int bmw = bm.width() > 0 ? bm.width() : 5;
        const int lmh = lm.height() > 0 ? lm.height() : 5;
        blit(p, frameImg, tl, 0, 0);
        if (tc.width() <= 0) {
            for (int x = tl.width(); x <= W - tr.width(); x += tmw) {
                blit(p, frameImg, tm, x, 0);
            }
        } else {
            const int m = (W >> 1) - (tc.width() >> 1);
            for (int x = tl.width(); x <= m; x += tmw) {
                blit(p, frameImg, tm, x, 0);
            }
            blit(p, frameImg, tc, m, 0);
            for (int x = m + tc.width(); x <= W - tr.width(); x += tmw) {
                blit(p, frameImg, tm, x, 0);
            }
        }
        blit(p, frameImg, tr, W - tr.width(), 0);
        for (int y = tl.height(); y <= H - bl.height(); y += lmh) {
            blit(p, frameImg, lm, 0, y);
            blit(p, frameImg, rm, W - rm.width(), y);
        }
        blit(p, frameImg, bl, 0, H - bl.height());
        for (int x = bl.width(); x <= W - br.width(); x += bmw) {
            blit(p, frameImg, bm, x, H - bm.height());
        }
        blit(p, frameImg, br, W - br.width(), H - br.height());
    }

    // Controls are painted with a fresh painter, which blends over the frame.
    if (!options.frameOnly) {
        QPainter p(&out);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        for (const SkinElement& e : win.controls) {
            const QRect r = placeControl(e, design, size);
            const QString& k = e.name;
            if (k == QLatin1String("button") || k == QLatin1String("ckbutton")) {
                blit(p, images.get(e.text("filename")),
                     QRect(e.integer("nx"), e.integer("ny"), r.width(), r.height()), r.x(), r.y());
            } else if (k == QLatin1String("label")) {
                // A label with any other id shows its own id.
                static const std::map<QString, QString> kSamples{
                    {QStringLiteral("timer"), QStringLiteral("01:26/04:05")},
                    {QStringLiteral("pmode"), QStringLiteral("顺序播放")},
                    {QStringLiteral("stack"), QStringLiteral("播放中")}};
                const auto it = kSamples.find(e.id);
                drawText(p, r, skinFont(e.text("font"), e.integer("fsize")),
                         e.colour("fcolor").value_or(Qt::black),
                         it == kSamples.end() ? e.id : it->second,
                         Qt::AlignLeft | Qt::AlignVCenter);
            } else if (k == QLatin1String("scrolltext")) {
                // The background is filled only when tn is "0" or empty; otherwise the text is
                // drawn over what is already there.
                if (e.text("tn") == QLatin1String("0") || e.text("tn").isEmpty()) {
                    p.fillRect(r, e.colour("bcolor").value_or(Qt::green));
                }
                drawText(p, r, skinFont(e.text("font"), e.integer("fsize")),
                         e.colour("fcolor").value_or(Qt::cyan),
                         QStringLiteral("晨光里的单车 - 青禾乐队"),
                         Qt::AlignLeft | Qt::AlignVCenter);
            } else if (k == QLatin1String("slider")) {
                // pgbvolume shows options.volume; any other slider shows options.position.
                drawSlider(p, e, r, images.get(e.text("filename")),
                           e.id == QLatin1String("pgbvolume") ? options.volume : options.position);
            } else if (k == QLatin1String("list")) {
                drawList(p, e, r, images.get(e.text("filename")));
            } else if (k == QLatin1String("visual") && e.id == QLatin1String("ost")) {
                drawSpectrum(p, e, r, images.get(e.text("filename")));
            } else if (k == QLatin1String("visual") && e.id == QLatin1String("minlrc")) {
                drawLyricView(p, e, r);
            } else if (k == QLatin1String("panel")) {
                p.fillRect(r, e.colour("bcolor").value_or(Qt::gray));
                drawText(p, r, skinFont(QStringLiteral("Noto Sans CJK SC"), 9),
                         QColor(150, 156, 166), QStringLiteral("（网页与搜索结果）"),
                         Qt::AlignCenter);
            } else if (k == QLatin1String("text")) {
                p.fillRect(r, e.colour("bgcolor").value_or(Qt::white));
                drawText(p, r.adjusted(2, 0, 0, 0), skinFont(e.text("font"), e.integer("fontsize")),
                         e.colour("fontcolor").value_or(Qt::black),
                         QStringLiteral("输入歌曲名 歌手"), Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
    }

    // The window shape: corner pixels that are not fully opaque are cut out of the window.
    const QImage straight = frameImg.convertToFormat(QImage::Format_ARGB32);
    const struct {
        QRect piece;
        QPoint at;
    } corners[] = {{tl, {0, 0}},
                   {tr, {W - tr.width(), 0}},
                   {bl, {0, H - bl.height()}},
                   {br, {W - br.width(), H - br.height()}}};
    // Makes every pixel whose frame source pixel is not fully opaque fully transparent; both
    // coordinates are bounds-checked, so pieces larger than the image or the window are cut only
    // where they overlap.
    for (const auto& c : corners) {
        for (int y = 0; y < c.piece.height(); ++y) {
            for (int x = 0; x < c.piece.width(); ++x) {
                const QPoint src = c.piece.topLeft() + QPoint(x, y);
                const QPoint dst = c.at + QPoint(x, y);
                if (straight.rect().contains(src) && out.rect().contains(dst) &&
                    qAlpha(straight.pixel(src)) < 255) {
                    out.setPixel(dst, 0);
                }
            }
        }
    }
    return out;
}

// The height is at least 1. The text is centred horizontally with its top 5 pixels down. The
// gradient runs from y 5 to 5 + fsize and repeats mirrored beyond. A 3-pixel outline in bgcolor is
// drawn first and the gradient fill over it, so only the outline's outer half stays visible.
// Opacity is the low byte of alpha divided by 255.
QImage composeDesktopLyric(const SkinElement& e, int width) {
    const int h = std::max(1, e.integer("h"));
    QImage out = newImage(width, h);
    QPainter p;
    beginPainter(p, out);
    QFont font = skinFont(e.text("font"), 9, true);
    const int em = e.integer("fsize");
    font.setPixelSize(std::max(1, em));  // the strip takes the size in points as pixels
    const QString text = QStringLiteral("Velmo 分享音乐 分享快乐");
    const QFontMetricsF fm(font);
    QPainterPath path;
    path.addText(QPointF((width - fm.horizontalAdvance(text)) / 2, 5 + fm.ascent()), font, text);
    QLinearGradient g(0, 5, 0, 5 + em);
    g.setColorAt(0, e.colour("colorbegin").value_or(Qt::white));
    g.setColorAt(1, e.colour("colorend").value_or(Qt::blue));
    g.setSpread(QGradient::ReflectSpread);
    p.setOpacity((e.integer("alpha") & 0xff) / 255.0);
    p.setPen(QPen(e.colour("bgcolor").value_or(Qt::black), 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.fillPath(path, g);
    return out;
}

// An empty name falls back to the default family. For example, 9 points become round(9 * 96 / 72)
// = 12 pixels, and the size is at least 1.
QFont skinFont(const QString& name, int points, bool bold) {
    QFont f(name.isEmpty() ? QStringLiteral("Noto Sans CJK SC") : name);
    // The player runs at 96 dpi; pixel sizes keep the preview independent of this tool's
    // own screen.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

}  // namespace skinart
