// The scrolling title label offscreen: its defaults, measuring, and the timer's steps.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFontInfo>
#include <QPainter>

#include <functional>
#include <vector>

#include "controls/ControlTestSupport.h"
#include "ui/controls/TScrollText.h"

using namespace velmo;
using velmo::test::ShownPixel;
using velmo::test::TestForm;

namespace {

// Each test gets a fresh label on a 300 x 60 black form; the label's default width of 200 leaves
// form pixels to its right.
class ScrollTextTest : public ::testing::Test {
  protected:
    // The form is shown only after the label is parented to it, so every test starts with a
    // visible label whose timer may run.
    void SetUp() override {
        label = new TScrollText(&form);
        form.ShowAndWait();
    }

    TestForm form{300, 60, 0xFF000000};
    TScrollText* label = nullptr;  // owned by the form
};

}  // namespace

// Every default is read before any setter runs, so a changed constructor value fails here first.
TEST_F(ScrollTextTest, Defaults) {
    EXPECT_TRUE(label->Active());
    EXPECT_TRUE(label->TimerRunning());
    EXPECT_EQ(label->Interval(), 200);
    EXPECT_EQ(label->Step(), 5);
    EXPECT_EQ(label->ScrollDirection(), TScrollDirect::sdLeft);
    EXPECT_EQ(label->Offset(), 0);
    EXPECT_EQ(label->width(), 200);
    EXPECT_FALSE(label->WordWrap());
    EXPECT_EQ(label->Alignment(), Qt::AlignLeft);
    EXPECT_EQ(label->Layout(), Qt::AlignVCenter);
    // QFontInfo reports the face actually resolved, so this checks the pixel size the label ends
    // up with, not only the one requested.
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 12);
    EXPECT_EQ(label->FontName(), "宋体");
    // Pixel (150, 8) lies inside the 200-wide label, and no text is set yet, so it can only show
    // the background.
    EXPECT_EQ(ShownPixel(*label, 150, 8), 0xFF008000u);  // green

    // Chinese text finds a face with its glyphs: aqua ink on the green.
    label->SetScrollText("分享音乐 分享快乐");
    const QImage shot = label->grab().toImage();
    // Only ink passes the blue test: aqua (0, 255, 255) has blue 255 and the green background (0,
    // 128, 0) has 0, so more than 40 such pixels means glyphs were drawn.
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ink += qBlue(shot.pixel(x, y)) > 128;
    EXPECT_GT(ink, 40);
}

TEST_F(ScrollTextTest, TheWidthExtentCountsHalfAnEmPerByte) {
    // Twenty narrow bytes at half of a 12-pixel em each give 20 × 6 = 120, a floor the extent
    // reaches whatever the glyphs really measure.
    label->SetScrollText("iiiiiiiiiiiiiiiiiiii");  // 20 narrow bytes
    EXPECT_GE(label->TextWidthExtent(), 120);
    // Twenty-five wide glyphs must measure more than the 25 × 12 / 2 = 150 estimate, so a real
    // width larger than the estimate counts.
    label->SetScrollText("WWWWWWWWWWWWWWWWWWWWWWWWW");  // wider than the estimate
    EXPECT_GT(label->TextWidthExtent(), 12 * 25 / 2);
    EXPECT_GT(label->TextHeightExtent(), 0);
}

// The text is measured when an extent is wanted: a font set after the text, by the
// label's own setters or from outside, is the one measured.
TEST_F(ScrollTextTest, TheExtentsFollowAFontSetAfterTheText) {
    // One enlargement goes through the label's own setter, the other through QWidget::setFont,
    // which bypasses it.
    const std::vector<std::function<void(TScrollText&)>> enlargements = {
        [](TScrollText& l) { l.SetFontPixelHeight(30); },
        [](TScrollText& l) {
            QFont f = l.font();
            f.setPixelSize(30);
            l.setFont(f);
        },
    };
    for (std::size_t i = 0; i < enlargements.size(); ++i) {
        SCOPED_TRACE(i);
        // The font is reset to 12 pixels on each pass, because the previous pass left it at 30.
        label->SetFontPixelHeight(12);
        label->SetScrollText("WWWWWWWWWWWWWWWWWWWWWWWWW");
        const int width = label->TextWidthExtent();
        const int height = label->TextHeightExtent();
        enlargements[i](*label);
        // Going from 12 to 30 pixels scales the text 2.5 times, so a width more than doubled shows
        // the new font was measured rather than a kept extent.
        EXPECT_GT(label->TextWidthExtent(), width * 2);
        EXPECT_GT(label->TextHeightExtent(), height);
    }
}

TEST_F(ScrollTextTest, TicksMoveTheTextOutAndBackInFromTheRight) {
    // The text is far narrower than the 200-pixel label and still moves left each tick.
    label->SetScrollText("ab");  // shorter than the label: it still scrolls and wraps
    const int width = label->TextWidthExtent();
    std::vector<int> reported;
    // The handler leaves the abort flag false, so scrolling goes on after the wrap.
    label->OnFrameScrolled = [&](TScrollDirect direct, std::int32_t pos, bool&) {
        EXPECT_EQ(direct, TScrollDirect::sdLeft);
        reported.push_back(pos);
    };
    int ticks = 0;
    // Ticks stop at the first report; the 100-tick bound makes a handler that never fires fail the
    // assertion instead of looping forever.
    while (reported.empty() && ticks < 100) {
        label->TimerTick();
        ++ticks;
    }
    ASSERT_EQ(reported.size(), 1u);
    // The position reported is the one already past the left edge, beyond minus the text width.
    EXPECT_LT(reported[0], -width);
    // After the wrap the offset is 199, one less than the label width, so the text comes back in
    // from the right edge.
    EXPECT_EQ(label->Offset(), 199);
    EXPECT_TRUE(label->Active());
    EXPECT_TRUE(label->TimerRunning());
    label->TimerTick();
    // One more tick moves it by the step: 199 - 5 = 194.
    EXPECT_EQ(label->Offset(), 194);

    // Setting the text starts again from 0.
    label->SetScrollText("ab");
    EXPECT_EQ(label->Offset(), 0);
}

TEST_F(ScrollTextTest, AnAbortingHandlerStopsTheScrolling) {
    label->SetScrollText("ab");
    label->OnFrameScrolled = [](TScrollDirect, std::int32_t, bool& abort) { abort = true; };
    // The loop ends as soon as the label turns inactive, at most 100 ticks.
    for (int i = 0; i < 100 && label->Active(); ++i)
        label->TimerTick();
    EXPECT_FALSE(label->Active());
    EXPECT_FALSE(label->TimerRunning());
    // An abort does not move the text back to the right edge.
    EXPECT_LT(label->Offset(), -label->TextWidthExtent());  // left where it was
    label->SetActive(true);
    EXPECT_TRUE(label->TimerRunning());
}

TEST_F(ScrollTextTest, AHiddenOrMinimisedLabelTakesNoStepsAndGoesOnWhereItWas) {
    label->SetScrollText("abc");
    // One tick first makes the offset non-zero, so a reset on showing again would be seen.
    label->TimerTick();
    const int offset = label->Offset();
    // Each way a label stops showing: its window minimised or hidden, the label hidden.
    const struct {
        const char* way;
        std::function<void()> hide, show;
    } ways[] = {
        {"minimised", [&] { form.showMinimized(); }, [&] { form.showNormal(); }},
        {"window hidden", [&] { form.hide(); }, [&] { form.show(); }},
        {"label hidden", [&] { label->hide(); }, [&] { label->show(); }},
    };
    for (const auto& w : ways) {
        // The ways run in turn on the same label, each starting from the previous way's shown
        // state.
        w.hide();
        QCoreApplication::processEvents();
        EXPECT_FALSE(label->TimerRunning()) << w.way;
        EXPECT_TRUE(label->Active()) << w.way << ": still scrolling once it shows";
        // Toggling Active and changing the interval are the calls that could start a timer; while
        // hidden none may.
        label->SetActive(false);
        label->SetActive(true);
        label->SetInterval(100);
        EXPECT_FALSE(label->TimerRunning()) << w.way << ": not started while hidden";
        w.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(label->TimerRunning()) << w.way;
        // No ticks ran while hidden, and showing again does not reset the offset.
        EXPECT_EQ(label->Offset(), offset) << w.way;
    }
    // A label stopped by its handler stays stopped when it shows again.
    label->SetActive(false);
    // The label was told to stop before being hidden, so showing it again must not restart its
    // timer.
    form.hide();
    form.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(label->TimerRunning());
}

TEST_F(ScrollTextTest, StepZeroFreezesAndAStepAsWideAsTheLabelIsRefused) {
    label->SetScrollText("abc");
    // A step of 200 equals the label width; it is refused and the step stays at 5.
    label->SetStep(200);
    EXPECT_EQ(label->Step(), 5);
    // A step of zero is accepted: the tick leaves the offset at 0 and the label active.
    label->SetStep(0);
    label->TimerTick();
    EXPECT_EQ(label->Offset(), 0);
    EXPECT_TRUE(label->Active());
}

TEST_F(ScrollTextTest, VerticalDirectionsWrapWordsAndLayOutFromTheTop) {
    label->SetScrollText("abc");
    label->TimerTick();
    // A vertical direction turns on wrapping, forces the top layout and undoes the tick's offset.
    label->SetScrollDirection(TScrollDirect::sdUp);
    EXPECT_TRUE(label->WordWrap());
    EXPECT_EQ(label->Layout(), Qt::AlignTop);
    EXPECT_EQ(label->Offset(), 0);
    // While vertical the layout stays at the top whatever is asked.
    label->SetLayout(Qt::AlignBottom);
    EXPECT_EQ(label->Layout(), Qt::AlignTop);
    label->SetAlignment(Qt::AlignHCenter);
    EXPECT_EQ(label->Alignment(), Qt::AlignHCenter);
    label->TimerTick();
    // Vertical ticks move the offset by the step too: 0 - 5 = -5.
    EXPECT_EQ(label->Offset(), -5);

    // Back to horizontal, wrapping goes off and the alignment is held left, while the layout may
    // be set again.
    label->SetScrollDirection(TScrollDirect::sdRight);
    EXPECT_FALSE(label->WordWrap());
    EXPECT_EQ(label->Alignment(), Qt::AlignLeft);
    label->SetAlignment(Qt::AlignRight);
    EXPECT_EQ(label->Alignment(), Qt::AlignLeft);
    label->SetLayout(Qt::AlignBottom);
    EXPECT_EQ(label->Layout(), Qt::AlignBottom);
}

TEST_F(ScrollTextTest, ATransparentLabelShowsWhatIsBehindIt) {
    label->SetTransparent(true);
    EXPECT_NE(ShownPixel(*label, 150, 8), 0xFF008000u);
    label->SetTransparent(false);
    // The colour keeps red in its low byte: 0x000000FF shows on screen as 0xFFFF0000.
    label->SetColor(0x000000FF);  // red
    EXPECT_EQ(ShownPixel(*label, 150, 8), 0xFFFF0000u);
}

// The text is laid out once and then only moved; whatever changes its layout (text, font,
// size, wrapping) must show at once, exactly as the label's text drawing puts it.
TEST_F(ScrollTextTest, WhatShowsFollowsEveryChangeOfTheLayout) {
    // The reference is drawn as the label should be: its size, green ground, aqua pen, its font,
    // text starting at the offset along the scroll direction, with the given flags.
    const auto expected = [this](int flags) {
        QImage image(label->size(), QImage::Format_RGB32);
        image.fill(QColor(0, 128, 0));
        QPainter painter(&image);
        painter.setFont(label->font());
        painter.setPen(QColor(0, 255, 255));
        QRect area = label->rect();
        if (IsHorizontal(label->ScrollDirection()))
            area.setLeft(label->Offset());
        else
            area.setTop(label->Offset());
        painter.drawText(area, flags, QString::fromStdString(label->ScrollText()));
        return image;
    };
    // The grab is converted to RGB32, the reference's format, because QImage equality also
    // compares formats.
    const auto shown = [this] {
        return label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };

    label->SetScrollText("Velmo 分享音乐 分享快乐");
    label->TimerTick();
    EXPECT_TRUE(shown() == expected(Qt::AlignLeft | Qt::AlignVCenter));
    // A new text starts again at offset 0 and must be laid out anew rather than the old layout
    // moved.
    label->SetScrollText("另一首歌 Another song");
    EXPECT_TRUE(shown() == expected(Qt::AlignLeft | Qt::AlignVCenter));
    label->SetFontPixelHeight(16);
    label->TimerTick();
    EXPECT_TRUE(shown() == expected(Qt::AlignLeft | Qt::AlignVCenter));
    label->resize(200, 30);
    EXPECT_TRUE(shown() == expected(Qt::AlignLeft | Qt::AlignVCenter));
    label->SetScrollDirection(TScrollDirect::sdUp);
    // With a vertical direction the expected flags gain top layout and word wrap, as the direction
    // rules above require.
    label->resize(60, 40);
    label->TimerTick();
    EXPECT_TRUE(shown() == expected(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap));
}
