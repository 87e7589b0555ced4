/*
 * Turns a skin.xml into pictures for people. writePreview composes the main, share and lrc windows
 * at design size and again grown, then adds the desktop lyric strip when the skin has one and a
 * sheet of every button state. The running y carries each section's bottom into the next, and the
 * pictures are gathered in placed so the backdrop can be sized before anything is painted. The
 * state sheet is laid out twice, the first time on a scratch image only to learn its height.
 * writeScreenshot composes the main window alone with default options.
 */
#include "Preview.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "Canvas.h"
#include "Compose.h"
#include "SkinFile.h"

namespace skinart {
namespace {

constexpr int kMargin = 24;

struct Placed {
    QImage image;
    QPoint at;
};

// How much each window grows in the "resized" row, kept within its max size.
QSize grown(const SkinElement& w, QSize base, QSize by) {
    // Adds the growth to the base size, then clamps each side to the window's maxw / maxh only
    // when that limit is positive, so a missing or zero limit leaves it free. Example: 363 wide
    // plus 120 gives 483, and maxw 450 cuts it to 450.
    int gw = base.width() + by.width(), gh = base.height() + by.height();
    if (w.integer("maxw") > 0) {
        gw = std::min(gw, w.integer("maxw"));
    }
    if (w.integer("maxh") > 0) {
        gh = std::min(gh, w.integer("maxh"));
    }
    return {gw, gh};
}

void caption(QPainter& p, QPoint at, const QString& text) {
    p.setFont(skinFont(QStringLiteral("Noto Sans CJK SC"), 10, true));
    p.setPen(QColor(0xe8, 0xec, 0xf2));
    p.drawText(at, text);
}

// Every state of every button, each over the window's own frame at the button's place and
// drawn at twice the size so single pixels can be judged.
int drawStateSheet(QPainter& p, const SkinFile& skin, ImageCache& images, int top, int width) {
    // Cells run left to right and wrap to a new row when the next one would pass width - kMargin.
    // The return value is the bottom of the last row, so with top 0 it is the sheet's height.
    int y = top;
    int x = kMargin;
    // 106 px per row: a 20-px caption band, cells at double size for buttons up to 40 px high, and
    // 6 px to spare.
    const int rowH = 2 * 40 + 26;
    for (const SkinWindow& win : skin.windows) {
        ComposeOptions frameOnly;
        frameOnly.frameOnly = true;
        // The frame without controls, so each cell shows only this button's sprite over the
        // background it sits on.
        const QImage back = composeWindow(win, images, frameOnly);
        for (const SkinElement& e : win.controls) {
            const bool ck = e.name == QLatin1String("ckbutton");
            if (!ck && e.name != QLatin1String("button")) {
                continue;
            }
            const int w = e.integer("w"), h = e.integer("h");
            const QRect r(e.integer("x"), e.integer("y"), w, h);
            // Attribute pairs giving each state's sprite origin in the button image, in the order
            // normal, highlighted, pressed, checked, checked-highlighted, checked-pressed. Plain
            // buttons use only the first three.
            const char* const keys[][2] = {{"nx", "ny"}, {"hx", "hy"},   {"px", "py"},
                                           {"cx", "cy"}, {"chx", "chy"}, {"cpx", "cpy"}};
            const int states = ck ? 6 : 3;
            // Each state takes 2·w plus a 6-px gap, and 10 px separate buttons. A check button 24
            // px wide needs 6 × (48 + 6) + 10 = 334 px.
            const int cellW = states * (2 * w + 6) + 10;
            if (x + cellW > width - kMargin) {
                x = kMargin;
                y += rowH;
            }
            caption(p, QPoint(x, y + 14), win.element.id + QLatin1Char('/') + e.id);
            for (int s = 0; s < states; ++s) {
                QImage cell = back.copy(r);
                {
                    QPainter cp(&cell);
                    cp.drawImage(QPoint(0, 0), images.get(e.text("filename")),
                                 QRect(e.integer(QLatin1String(keys[s][0])),
                                       e.integer(QLatin1String(keys[s][1])), w, h));
                }
                p.drawImage(QRect(x + s * (2 * w + 6), y + 20, 2 * w, 2 * h), cell);
            }
            x += cellW;
        }
    }
    return y + rowH;
}

QImage backdrop(int w, int h) {
    QImage img = newImage(w, h);
    QPainter p(&img);
    p.fillRect(img.rect(), vertical(0, h, QColor(0x6b, 0x74, 0x82), QColor(0x2c, 0x31, 0x39)));
    return img;
}

}  // namespace

bool writePreview(const QString& skinXml, const QString& outPng, QString* error) {
    SkinFile skin;
    if (!readSkinFile(skinXml, &skin, error)) {
        return false;
    }
    ImageCache images(skin.folder);
    const SkinWindow* main = skin.window(QStringLiteral("main"));
    const SkinWindow* share = skin.window(QStringLiteral("share"));
    const SkinWindow* lrc = skin.window(QStringLiteral("lrc"));
    if (main == nullptr || share == nullptr || lrc == nullptr) {
        *error = QStringLiteral("%1: needs the windows main, share and lrc").arg(skinXml);
        return false;
    }

    // As placed at start: share window right of the main window, lyric window below it.
    std::vector<Placed> placed;
    const QImage mainImg = composeWindow(*main, images, {});
    const QImage shareImg = composeWindow(*share, images, {});
    const QImage lrcImg = composeWindow(*lrc, images, {});
    const QPoint origin(kMargin, kMargin + 10);
    placed.push_back({mainImg, origin});
    placed.push_back({shareImg, origin + QPoint(mainImg.width(), 0)});
    placed.push_back({lrcImg, origin + QPoint(0, mainImg.height())});
    // The next section starts 40 px below the taller column: main above lrc on the left, or share
    // on the right.
    int y = origin.y() + std::max(mainImg.height() + lrcImg.height(), shareImg.height()) + 40;

    // The same windows grown, to see the anchors at work.
    ComposeOptions bigger;
    bigger.size = grown(main->element, mainImg.size(), {120, 110});
    // Only size is reassigned below, so the share and lyric windows are composed with these same
    // position and volume values.
    bigger.position = 0.7;
    bigger.volume = 0.3;
    const QImage mainBig = composeWindow(*main, images, bigger);
    bigger.size = grown(share->element, shareImg.size(), {200, 0});
    const QImage shareBig = composeWindow(*share, images, bigger);
    bigger.size = grown(lrc->element, lrcImg.size(), {120, 50});
    const QImage lrcBig = composeWindow(*lrc, images, bigger);
    const int grownTop = y;
    placed.push_back({mainBig, QPoint(kMargin, y)});
    placed.push_back({shareBig, QPoint(kMargin + mainBig.width() + 20, y)});
    placed.push_back({lrcBig, QPoint(kMargin + mainBig.width() + 20, y + shareBig.height() + 20)});
    y += std::max(mainBig.height(), shareBig.height() + 20 + lrcBig.height()) + 40;

    const int width = std::max({origin.x() + mainImg.width() + shareImg.width(),
                                kMargin + mainBig.width() + 20 + shareBig.width(),
                                kMargin + mainBig.width() + 20 + lrcBig.width()}) +
                      kMargin;

    QImage desk;
    // Every window's controls are searched, and if several match, the last one found is shown.
    for (const SkinWindow& w : skin.windows) {
        for (const SkinElement& e : w.controls) {
            if (e.name == QLatin1String("visual") && e.id == QLatin1String("desktoplrc")) {
                desk = composeDesktopLyric(e, width - 2 * kMargin);
            }
        }
    }
    const int deskTop = y;
    if (!desk.isNull()) {
        placed.push_back({desk, QPoint(kMargin, y + 10)});
        y += desk.height() + 40;
    }

    // Lay the state sheet out once on a scratch canvas to learn its height.
    QImage scratch = newImage(width, 4000);
    int sheetBottom = 0;
    {
        QPainter sp(&scratch);
        sheetBottom = drawStateSheet(sp, skin, images, 0, width);
    }

    // Example: y 1400 and a state sheet measuring 530 give a backdrop 1400 + 530 + 24 = 1954 px
    // high.
    QImage sheet = backdrop(width, y + sheetBottom + kMargin);
    {
        QPainter p(&sheet);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        caption(p, QPoint(kMargin, kMargin),
                skin.info[QStringLiteral("name")] + QStringLiteral(" — 设计尺寸"));
        caption(p, QPoint(kMargin, grownTop - 8), QStringLiteral("放大后的窗口"));
        if (!desk.isNull()) {
            caption(p, QPoint(kMargin, deskTop), QStringLiteral("桌面歌词"));
        }
        for (const Placed& pl : placed) {
            p.drawImage(pl.at, pl.image);
        }
        caption(p, QPoint(kMargin, y - 10),
                QStringLiteral("按钮状态：正常 / 悬停 / 按下 / 选中 / 选中悬停 / 选中按下"));
        // Same layout as the scratch pass, shifted down by y, so it ends exactly where the
        // backdrop height assumed.
        drawStateSheet(p, skin, images, y, width);
    }
    if (!savePng(sheet, outPng)) {
        *error = QStringLiteral("cannot write %1").arg(outPng);
        return false;
    }
    return true;
}

bool writeScreenshot(const QString& skinXml, const QString& outPng, QString* error) {
    SkinFile skin;
    if (!readSkinFile(skinXml, &skin, error)) {
        return false;
    }
    const SkinWindow* main = skin.window(QStringLiteral("main"));
    if (main == nullptr) {
        *error = QStringLiteral("%1: no main window").arg(skinXml);
        return false;
    }
    ImageCache images(skin.folder);
    if (!savePng(composeWindow(*main, images, {}), outPng)) {
        *error = QStringLiteral("cannot write %1").arg(outPng);
        return false;
    }
    return true;
}

}  // namespace skinart
