// The desktop lyric strip and its button bar on their own, offscreen: what the strip
// draws (decided from its own picture), when it draws, how it shows without a
// compositor, and how the bar appears, hides and drags the strip along.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>
#include <optional>
#include <vector>

#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorDlrcButton.h"

using namespace velmo;

namespace {

constexpr TColor kRed = 0x000000FF;  // 0x00BBGGRR
constexpr TColor kGreen = 0x0000FF00;
constexpr TColor kBlack = 0x00000000;

// Two passes, not one: events posted while the first pass runs, such as a redraw queued by a
// setter, are handled by the second.
void Pump() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A strip of the given size with red-to-green letters outlined in black.
class StripTest : public ::testing::Test {
  protected:
    // Pump runs the redraw work the setters leave queued, so the test's own ShowText calls start
    // from a settled strip.
    void Make(int width, int height, int fontSize) {
        strip.setGeometry(0, 0, width, height);
        strip.SetFontName("Noto Sans CJK SC");
        strip.SetFontSize(fontSize);
        strip.SetGradient(kRed, kGreen);
        strip.SetOutlineColor(kBlack);
        Pump();
    }
    // Rows of the picture holding any ink.
    std::vector<int> InkRows() const {
        // Gives the row numbers in ascending order, one for each row with any non-zero alpha, and
        // stops scanning a row at its first hit; it is empty when nothing is drawn.
        std::vector<int> rows;
        const QImage& p = strip.Picture();
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (qAlpha(p.pixel(x, y)) != 0) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    // Scans row by row and left to right, so the first match in that order is returned, or nullopt
    // when no pixel matches; the tests use it on both Picture() and Shown().
    std::optional<QPoint> FindPixel(const QImage& image, bool (*wanted)(QRgb)) const {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (wanted(image.pixel(x, y)))
                    return QPoint(x, y);
        return std::nullopt;
    }
    // Rebuilds the strip's font as bold at its pixel size, so that kTextTop plus this spacing
    // gives the row where a second wrapped line would begin.
    double LineSpacing() const {
        QFont f = strip.font();
        f.setBold(true);
        f.setPixelSize(strip.FontSize());
        return QFontMetricsF(f).lineSpacing();
    }
    void MoveMouse(QWidget& w, QPoint p, Qt::MouseButtons buttons = Qt::NoButton) {
        // Sent straight to the widget with sendEvent, so it is handled at once, with no window
        // system involved; NoButton makes it a hover and LeftButton a drag.
        QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    }
    void Button(QWidget& w, QEvent::Type type, QPoint p) {
        // The button state is LeftButton only for a press, because no button is held after a
        // release.
        QMouseEvent e(type, p, w.mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    }

    TQorDeskTopLrc strip;
};

bool Opaque(QRgb c) {
    return qAlpha(c) == 255;
}
bool Clear(QRgb c) {
    return qAlpha(c) == 0;
}
bool Faint(QRgb c) {
    // Alpha from 1 to 127: an anti-aliased letter edge, which an uncomposited strip must drop.
    return qAlpha(c) > 0 && qAlpha(c) < 128;
}

}  // namespace

TEST_F(StripTest, DrawsOnlyWhenTheTextChanges) {
    Make(600, 80, 34);
    strip.ShowText("你好");
    // The cache key changes when the image data changes, so an equal key after the same text shows
    // that nothing was drawn again.
    const qint64 first = strip.Picture().cacheKey();
    strip.ShowText("你好");
    EXPECT_EQ(strip.DrawCount(), 1);
    EXPECT_EQ(strip.Picture().cacheKey(), first);
    strip.ShowText(". . .");
    EXPECT_EQ(strip.DrawCount(), 2);
    EXPECT_EQ(strip.LastText(), ". . .");
    EXPECT_TRUE(FindPixel(strip.Picture(), Opaque)) << "the dots are drawn";
}

TEST_F(StripTest, LettersAreCentredAndALongLineWrapsWithinTheStrip) {
    Make(300, 200, 40);
    const double secondLine = TQorDeskTopLrc::kTextTop + LineSpacing();
    strip.ShowText("你好");
    std::vector<int> rows = InkRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(rows.back(), secondLine);
    // Two rows of slack because the pen reaches 1.5 pixels past the glyphs.
    EXPECT_GE(rows.front(), TQorDeskTopLrc::kTextTop - 2) << "the pen reaches 1.5 px out";
    // Centred: as much room left as right of the ink.
    int left = 300, right = 0;
    const QImage& p = strip.Picture();
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (qAlpha(p.pixel(x, y)) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Compares the left margin with the right margin, 299 - right; for example, ink spanning
    // columns 100 to 199 leaves 100 on each side.
    EXPECT_NEAR(left, 299 - right, 4);

    strip.ShowText("一二三四五六七八九十");  // ten characters of 40 px in 300
    rows = InkRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_GT(rows.back(), secondLine) << "a second line";
    for (int y = 0; y < 200; ++y) {
        // Columns 0 and 299 stay clear on every row, so the wrapped lines never run past the
        // strip's edges.
        EXPECT_EQ(qAlpha(strip.Picture().pixel(0, y)), 0) << "clipped on the left at " << y;
        EXPECT_EQ(qAlpha(strip.Picture().pixel(299, y)), 0) << "clipped on the right at " << y;
    }
}

TEST_F(StripTest, GradientRunsOneFontSizeDownThenMirrors) {
    // Three lines of 60-pixel letters span several gradient periods.
    Make(240, 300, 60);
    strip.ShowText("国国国国国国国国国");
    const QImage& p = strip.Picture();
    int checked = 0, falling = 0;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const QRgb c = p.pixel(x, y);
            // Inside the letters only: pure gradient colours, no outline mixed in.
            if (qAlpha(c) != 255 || qRed(c) + qGreen(c) < 250)
                continue;
            // u counts font sizes below kTextTop at the pixel's centre. At y = kTextTop + 90, u is
            // about 1.51, phase is 1.51, and the expected green share is 2 - 1.51 = 0.49.
            const double u = (y + 0.5 - TQorDeskTopLrc::kTextTop) / 60.0;
            const double phase = std::fmod(std::max(u, 0.0), 2.0);
            const double expected = phase <= 1.0 ? phase : 2.0 - phase;
            const double green = qGreen(c) / double(qRed(c) + qGreen(c));
            ASSERT_NEAR(green, expected, 0.06) << "at " << x << "," << y;
            ++checked;
            // Counts only the returning half of each period, kept away from the turning points at
            // 1 and 2, so that a plain ramp with no mirroring would fail this count.
            if (phase > 1.1 && phase < 1.9)
                ++falling;
        }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_GT(falling, 100) << "the gradient turns back below one font size";
}

TEST_F(StripTest, SkinValuesRedrawTheCurrentTextOnce) {
    Make(600, 80, 34);
    strip.ShowText("你好");
    const QImage before = strip.Picture();
    strip.SetGradient(kGreen, kGreen);
    strip.SetOutlineColor(kRed);
    strip.SetFontSize(30);
    // Three setters in a row cause no draw yet; the single pump afterwards draws once for all of
    // them.
    EXPECT_EQ(strip.DrawCount(), 1) << "redrawn after the skin's last value";
    Pump();
    EXPECT_EQ(strip.DrawCount(), 2);
    EXPECT_EQ(strip.LastText(), "你好");
    EXPECT_NE(strip.Picture(), before);
    // Green letters in a red outline now.
    EXPECT_TRUE(FindPixel(strip.Picture(), [](QRgb c) { return c == 0xFF00FF00u; }));
    EXPECT_TRUE(FindPixel(strip.Picture(), [](QRgb c) { return c == 0xFFFF0000u; }));
}

TEST_F(StripTest, AFailedDrawKeepsThePictureAndIsNotRetried) {
    Make(600, 80, 34);
    strip.ShowText("你好");
    const QImage before = strip.Picture();
    // A zero height makes the next draw fail. The error is recorded, and the picture from before
    // the failure stays in place.
    strip.SetStripHeight(0);
    Pump();
    EXPECT_EQ(strip.LastError(), "Gdiplus Error: InvalidParameter");
    // After the failure, new text is remembered but not drawn; restoring the height draws it and
    // clears the error.
    strip.ShowText("再见");
    EXPECT_EQ(strip.LastText(), "再见");
    EXPECT_EQ(strip.Picture(), before);
    EXPECT_EQ(strip.DrawCount(), 1);
    strip.SetStripHeight(80);
    Pump();
    EXPECT_EQ(strip.DrawCount(), 2) << "the new height draws the remembered text";
    EXPECT_EQ(strip.LastError(), "");
}

TEST_F(StripTest, WithoutACompositorOnlyTheOpaqueLettersShow) {
    Make(600, 80, 34);
    strip.ShowText("你好 Velmo");
    const std::optional<QPoint> faint = FindPixel(strip.Picture(), Faint);
    const std::optional<QPoint> ink = FindPixel(strip.Picture(), Opaque);
    ASSERT_TRUE(faint && ink);
    // While composited, even a faint edge pixel counts as over the letters, and no mask is set.
    EXPECT_TRUE(strip.OverLetters(*faint));
    EXPECT_TRUE(strip.mask().isEmpty());

    strip.SetComposited(false);
    // Uncomposited, Shown holds only alpha 0 or 255: any alpha not divisible by 255 would be
    // partial.
    EXPECT_FALSE(FindPixel(strip.Shown(), [](QRgb c) { return qAlpha(c) % 255 != 0; }));
    EXPECT_FALSE(strip.OverLetters(*faint));
    EXPECT_TRUE(strip.OverLetters(*ink));
    EXPECT_TRUE(strip.mask().contains(*ink));
    EXPECT_FALSE(strip.mask().contains(*faint));
    EXPECT_FALSE(strip.mask().contains(QPoint(0, 0)));
    // Letters drawn while uncomposited are shaped too, and compositing undoes it.
    strip.ShowText("再见");
    const QRegion mask = strip.mask();
    // Checks every second row and third column; at each checked point the mask must match the
    // opaque pixels of Shown exactly, including for text drawn after compositing was turned off.
    for (int y = 0; y < 80; y += 2)
        for (int x = 0; x < 600; x += 3)
            ASSERT_EQ(mask.contains(QPoint(x, y)), qAlpha(strip.Shown().pixel(x, y)) == 255)
                << x << "," << y;
    strip.SetComposited(true);
    EXPECT_TRUE(strip.mask().isEmpty());
}

// ---- The button bar -------------------------------------------------------------------

class ButtonBarTest : public StripTest {
  protected:
    void SetUp() override {
        Make(750, 80, 34);
        strip.ShowText("你好");
        // The text is shown before the bar is built, and the bar takes the strip by reference.
        bar = std::make_unique<TQorDlrcButton>(strip);
    }
    void TearDown() override { bar.reset(); }
    std::unique_ptr<TQorDlrcButton> bar;
};

TEST_F(ButtonBarTest, HoverOnTheLettersShowsTheBarButNotOnTransparentPixels) {
    const std::optional<QPoint> clear = FindPixel(strip.Picture(), Clear);
    const std::optional<QPoint> ink = FindPixel(strip.Picture(), Opaque);
    ASSERT_TRUE(clear && ink);
    MoveMouse(strip, *clear);
    EXPECT_FALSE(bar->isVisible());
    MoveMouse(strip, *ink);
    EXPECT_TRUE(bar->isVisible());
    // On the letters the bar shows, the 300 ms check timer starts, and the hide timer stays
    // stopped.
    EXPECT_FALSE(bar->tmr_hide.isActive());
    EXPECT_TRUE(bar->tmr_ck.isActive());
}

TEST_F(ButtonBarTest, HidesOnlyAfterThePointerHasLeft) {
    EXPECT_EQ(bar->tmr_hide.interval(), 1000);
    EXPECT_EQ(bar->tmr_ck.interval(), 300);
    bar->LettersHovered();
    // The timers' slots are called directly instead of being waited for. A check tick while the
    // pointer is off the bar starts the hide timer, and hovering the letters again stops it.
    bar->tmr_ckTimer();
    EXPECT_TRUE(bar->tmr_hide.isActive()) << "the pointer is not on the bar";
    bar->LettersHovered();
    EXPECT_FALSE(bar->tmr_hide.isActive()) << "still on the letters";

    QEnterEvent enter(QPointF(5, 50), QPointF(5, 50), QPointF(5, 50));
    QCoreApplication::sendEvent(bar.get(), &enter);
    bar->tmr_ckTimer();
    EXPECT_FALSE(bar->tmr_hide.isActive()) << "resting on the bar";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar.get(), &leave);
    bar->tmr_ckTimer();
    ASSERT_TRUE(bar->tmr_hide.isActive());
    MoveMouse(*bar, {5, 50});
    EXPECT_FALSE(bar->tmr_hide.isActive()) << "a move over the bar holds it";
    bar->tmr_ckTimer();
    // The hide slot hides the bar and stops both timers.
    bar->tmr_hideTimer();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->tmr_ck.isActive());
    EXPECT_FALSE(bar->tmr_hide.isActive());
}

TEST_F(ButtonBarTest, DraggingMovesTheBarAndTheStripTogether) {
    bar->LettersHovered();
    const QPoint barAt = bar->pos();
    const QPoint stripAt = strip.pos();
    Button(*bar, QEvent::MouseButtonPress, {5, 50});
    MoveMouse(*bar, {15, 50}, Qt::LeftButton);
    EXPECT_EQ(bar->pos(), barAt + QPoint(10, 0));
    EXPECT_EQ(strip.pos(), stripAt + QPoint(10, 0));
    // After the first move the bar is 10 pixels to the right, so local (5, 47) is 10 pixels right
    // of the press and 3 above it in screen terms, which gives the strip's offset of (10, -3).
    MoveMouse(*bar, {5, 47}, Qt::LeftButton);  // the bar has moved under the pointer
    EXPECT_EQ(strip.pos(), stripAt + QPoint(10, -3));
    Button(*bar, QEvent::MouseButtonRelease, {5, 47});
    MoveMouse(*bar, {50, 50});
    EXPECT_EQ(strip.pos(), stripAt + QPoint(10, -3)) << "released";
    // The bar keeps its own 800 × 85 size whatever the strip's size is.
    EXPECT_EQ(bar->size(), QSize(800, 85));
    EXPECT_EQ(strip.size(), QSize(750, 80));
}

TEST_F(ButtonBarTest, WithoutACompositorTheLettersShowThroughTheBar) {
    strip.SetComposited(false);
    bar->LettersHovered();
    const std::optional<QPoint> ink = FindPixel(strip.Shown(), Opaque);
    ASSERT_TRUE(ink);
    // Turns a strip-local point into a bar-local one through their two positions.
    const QPoint onBar = *ink + strip.pos() - bar->pos();
    ASSERT_TRUE(bar->rect().contains(onBar));
    EXPECT_FALSE(bar->mask().contains(onBar));
    EXPECT_TRUE(bar->mask().contains(bar->btn_close->geometry().center()));
    // Dragging keeps the holes over the letters.
    Button(*bar, QEvent::MouseButtonPress, {5, 50});
    MoveMouse(*bar, {25, 40}, Qt::LeftButton);
    // The holes are recomputed as the bar moves, so the ink stays outside the mask after a 20 by
    // -10 drag.
    EXPECT_FALSE(bar->mask().contains(*ink + strip.pos() - bar->pos()));
    strip.SetComposited(true);
    EXPECT_TRUE(bar->mask().isEmpty());
}

TEST_F(ButtonBarTest, ButtonsKeepToTheRightEdgeAndReport) {
    EXPECT_EQ(bar->width(), 800);
    // The bar sits 25 pixels above the strip's top.
    EXPECT_EQ(bar->geometry().top(), strip.geometry().top() - 25);
    EXPECT_EQ(bar->btn_close->geometry(), QRect(272 + 490, 6, 23, 22));
    EXPECT_EQ(bar->btn_b5->geometry(), QRect(80 + 490, 6, 23, 22));
    EXPECT_EQ(bar->btn_sh->text(), "搜索歌词");
    EXPECT_EQ(bar->btn_lrcwindow->toolTip(), "切换到窗口歌词");
    EXPECT_NEAR(bar->windowOpacity(), 120 / 255.0, 0.01);
    std::vector<int> offsets;
    int searches = 0;
    bar->OnOffset = [&](int ms) { offsets.push_back(ms); };
    bar->OnSearch = [&] { ++searches; };
    bar->btn_b5->click();
    bar->btn_f5->click();
    bar->btn_sh->click();
    // The back button reports -500 ms and the forward button +500 ms, each through OnOffset; the
    // search button calls OnSearch once.
    EXPECT_EQ(offsets, (std::vector<int>{-500, 500}));
    EXPECT_EQ(searches, 1);
}
