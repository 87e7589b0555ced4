// The lyric display widget offscreen: the closing line, the current line and its text,
// redrawing only on a line change, offsets, and the image of a huge lyric.

#include <gtest/gtest.h>

#include <string>

#include "controls/ControlTestSupport.h"
#include "ui/lyrics/TDDLrcShow.h"

using namespace velmo;
using velmo::test::TestForm;

namespace {

constexpr const char* kLyric =
    "[ti:Song]\r\n[00:01.00]One\r\n[00:02.00]\r\n[00:03.00]Three\r\n[00:03.00]Three b\r\n"
    "[00:05.00]Five\r\n";

// A display 280 x 240 on black, other lines red, the current line green.
class LrcShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lrc = new TDDLrcShow(&form);
        lrc->setGeometry(0, 0, 280, 240);
        lrc->SetBGColor(0x000000);
        lrc->SetLrcColor(0x0000FF);
        lrc->SetLrcCurrColor(0x00FF00);
        lrc->SetLrcFontName("DejaVu Sans");
        lrc->SetLrcFontSize(12);
        form.ShowAndWait();
    }
    // Pixels of the rows [top, bottom) whose colour leans to red or to green.
    struct Ink {
        int red = 0;
        int green = 0;
    };
    Ink InkIn(int top, int bottom) {
        const QImage shot = lrc->grab().toImage();
        Ink ink;
        for (int y = std::max(top, 0); y < std::min(bottom, shot.height()); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                ink.red += qRed(p) > 0 && qGreen(p) == 0;
                ink.green += qGreen(p) > 0 && qRed(p) == 0;
            }
        }
        return ink;
    }

    TestForm form{280, 240, 0xFF000000};
    TDDLrcShow* lrc = nullptr;  // owned by the form
};

}  // namespace

TEST_F(LrcShowTest, WithoutALyricOnlyTheClosingLineShowsOneLineAboveTheMiddle) {
    lrc->SetLrc("");
    lrc->SetLengthTime(200000);
    lrc->SetPosTime(1000);
    ASSERT_EQ(lrc->Lyric().Count(), 1);
    EXPECT_EQ(lrc->Lyric().Items()[0].Text, TDDLrcShow::kClosingLine);
    EXPECT_EQ(lrc->Lyric().Items()[0].Time, 200000);
    EXPECT_EQ(lrc->CurrentIndex(), -1);
    EXPECT_EQ(lrc->LrcCurrText(), "");
    const Ink above = InkIn(0, 120);
    EXPECT_GT(above.red, 20);
    EXPECT_EQ(above.green, 0);
    EXPECT_EQ(InkIn(120, 240).red, 0);

    // Each LengthTime adds one more closing line.
    lrc->SetLengthTime(200000);
    EXPECT_EQ(lrc->Lyric().Count(), 2);
}

TEST_F(LrcShowTest, CurrentLineTextFollowsThePosition) {
    lrc->SetLrc(kLyric);
    lrc->SetLengthTime(9000);
    struct Case {
        int pos;
        int current;
        const char* text;
    };
    const Case cases[] = {
        {500, -1, ""},  // before the first line: nothing highlighted
        {1001, 0, "One"},
        {2500, 1, " "},        // an empty line is one space
        {3001, 3, "Three b"},  // equal times: the last of the group
        {500, -1, "Three b"},  // seeking back before the first line keeps the text
        {9001, 5, TDDLrcShow::kClosingLine},
    };
    for (const Case& c : cases) {
        lrc->SetPosTime(c.pos);
        EXPECT_EQ(lrc->CurrentIndex(), c.current) << c.pos;
        EXPECT_EQ(lrc->LrcCurrText(), c.text) << c.pos;
    }
    // A new lyric clears the text until one of its lines is current.
    lrc->SetLrc(kLyric);
    EXPECT_EQ(lrc->LrcCurrText(), "");
}

TEST_F(LrcShowTest, TheNextLineIsDueWhenThePositionPassesItsTime) {
    int changes = 0;
    lrc->OnLinesChanged = [&] { ++changes; };
    lrc->SetLrc(kLyric);
    lrc->SetLengthTime(9000);
    EXPECT_EQ(changes, 2) << "a new lyric and its closing line";
    // (position, offset, ms until the shown line changes)
    const struct {
        int pos, offset, wait;
    } cases[] = {
        {500, 0, 501},      // the first line starts once 1000 is passed
        {1000, 0, 1},       // at its time it has not started yet
        {1001, 0, 1000},    // then the empty line at 2000
        {3001, 0, 2000},    // both lines at 3000 have started: "Five" at 5000 is next
        {1001, 500, 500},   // lines coming half a second earlier
        {1001, -500, 500},  // or later
        {9001, 0, -1},      // nothing follows the closing line
    };
    for (const auto& c : cases) {
        lrc->SetLrcOffset(c.offset);
        lrc->SetPosTime(c.pos);
        EXPECT_EQ(lrc->MsUntilNextLine(), c.wait) << c.pos << " offset " << c.offset;
    }
    EXPECT_EQ(changes, 2 + 7) << "every offset set";
}

TEST_F(LrcShowTest, TheCurrentLineIsHighlightedInTheMiddle) {
    lrc->SetLrc(kLyric);
    lrc->SetLengthTime(9000);
    lrc->SetPosTime(1001);
    const Ink middle = InkIn(100, 140);
    EXPECT_GT(middle.green, 20);
    EXPECT_EQ(InkIn(0, 100).green + InkIn(140, 240).green, 0);
}

TEST_F(LrcShowTest, TheImageIsRedrawnOnlyWhenTheCurrentLineChanges) {
    lrc->SetLrc(kLyric);
    lrc->SetLengthTime(9000);
    lrc->SetPosTime(3100);
    const int redraws = lrc->ImageRedraws();
    const QImage before = lrc->grab().toImage();
    lrc->SetPosTime(4000);
    lrc->SetPosTime(4900);
    EXPECT_EQ(lrc->ImageRedraws(), redraws);
    EXPECT_NE(lrc->grab().toImage(), before);  // the list moved up
    lrc->SetPosTime(5001);
    EXPECT_EQ(lrc->ImageRedraws(), redraws + 1);

    // A colour change shows only from the next redraw on: the lines keep their colour.
    lrc->SetLrcCurrColor(0xFF0000);
    EXPECT_EQ(lrc->ImageRedraws(), redraws + 1);
    lrc->SetLrcFontSize(14);
    EXPECT_EQ(lrc->ImageRedraws(), redraws + 2);
}

TEST_F(LrcShowTest, EachLyricBringsItsOwnOffset) {
    lrc->SetLrc(std::string("[offset:500]\r\n") + kLyric);
    EXPECT_EQ(lrc->LrcOffset(), 500);
    lrc->SetPosTime(600);  // 500 ms early
    EXPECT_EQ(lrc->LrcCurrText(), "One");
    lrc->SetLrcOffset(-500);  // the back button, twice
    lrc->SetPosTime(1400);
    EXPECT_EQ(lrc->CurrentIndex(), -1);
    lrc->SetLrc(kLyric);
    EXPECT_EQ(lrc->LrcOffset(), 0);
}

TEST_F(LrcShowTest, AHiddenDisplayStillPublishesTheCurrentLine) {
    form.hide();
    lrc->SetLrc(kLyric);
    lrc->SetPosTime(3001);
    EXPECT_EQ(lrc->LrcCurrText(), "Three b");
}

TEST_F(LrcShowTest, AHugeLyricKeepsOnlyABandOfItsImage) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "[" + std::to_string(i / 3600) + ":" + std::to_string(i / 60 % 60) + ":" +
                std::to_string(i % 60) + "]Line " + std::to_string(i) + "\r\n";
    lrc->SetLrc(text);
    lrc->SetPosTime(9000 * 1000 + 500);
    EXPECT_EQ(lrc->LrcCurrText(), "Line 9000");
    EXPECT_LT(lrc->ImageRows(), 400);
    EXPECT_GT(InkIn(100, 140).green, 20);
    const int redraws = lrc->ImageRedraws();
    lrc->SetPosTime(9000 * 1000 + 999);
    EXPECT_EQ(lrc->ImageRedraws(), redraws);
}
