// The playlist view widget offscreen: what it paints, its scroll bar, and the mouse,
// wheel and keyboard driving the rules.

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <vector>

#include "controls/ControlTestSupport.h"
#include "core/playlist/LengthFormat.h"
#include "ui/controls/TDDScrollBar.h"
#include "ui/playlist/TDDPlaylist.h"

using namespace velmo;
using velmo::test::SendMouse;
using velmo::test::TestForm;

namespace {

constexpr TColor32 kBack = 0xFFFFFFFF;
constexpr TColor32 kText = 0xFF000000;
constexpr TColor32 kCurrent = 0xFF00C000;
constexpr TColor32 kSelectedText = 0xFFFF0000;
constexpr TColor32 kSelection = 0xFF0000FF;
constexpr double kMinute = 1.0 / 1440.0;

// A list 200 x 70 (five rows) with a 10-pixel scroll bar that hides when the rows fit,
// written in a font without antialiasing so that text pixels have the pen's colour.
class PlaylistWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        list = new TDDPlaylist(&form);
        list->setGeometry(0, 0, 200, 70);
        list->SetBackColor(kBack);
        list->SetTextColor(kText);
        list->SetTextCurrentColor(kCurrent);
        list->SetTextSelectedColor(kSelectedText);
        list->SetSelectionColor(kSelection);
        list->SetScrollBarWidth(10);
        list->SetAutoHideScrollBar(true);
        list->SetTimeFormat("nn:ss");
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        f.setStyleStrategy(QFont::NoAntialias);
        list->setFont(f);
        list->OnItemDblClick = [this](QWidget*) { ++dblClicks; };
        list->OnItemEnterKey = [this](QWidget*) { ++enterKeys; };
        form.ShowAndWait();
    }
    void Fill(int count) {
        TPlaylistUpdate update(list->Items());
        for (int i = 0; i < count; ++i) {
            TDDPlaylistItem& item = list->Items().Add();
            item.Caption = "Song " + std::to_string(i);
            item.LongTime = (3 + i) * kMinute;
        }
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (int i = 0; i < list->Items().Count(); ++i)
            out.push_back(list->Items().Items(i)->Caption);
        return out;
    }
    QImage Shot() { return list->grab().toImage(); }
    // Counts the pixels of `color` in the rectangle.
    static int Count(const QImage& image, const QRect& area, TColor32 color) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixel(x, y) == color;
        return n;
    }
    void Press(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        SendMouse(*list, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    }
    void Move(QPoint to) { SendMouse(*list, QEvent::MouseMove, to, Qt::LeftButton); }
    void Release(QPoint at) { SendMouse(*list, QEvent::MouseButtonRelease, at, Qt::LeftButton); }
    static QPoint Row(int row) { return {50, row * 14 + 7}; }

    TestForm form{200, 70, 0xFF000000};
    TDDPlaylist* list = nullptr;  // owned by the form
    int dblClicks = 0;
    int enterKeys = 0;
};

}  // namespace

TEST_F(PlaylistWidgetTest, AnEmptyListShowsOnlyItsBackground) {
    const QImage shot = Shot();
    EXPECT_EQ(Count(shot, shot.rect(), kBack), 200 * 70);
    EXPECT_EQ(list->ScrollBar().Max(), 0);
    EXPECT_TRUE(list->ScrollBar().isHidden());
}

TEST_F(PlaylistWidgetTest, RowsShowNumberCaptionAndLengthInTheirColours) {
    Fill(4);
    list->SetCurrentItem(1);
    list->Items().Items(2)->Selected = true;
    list->Items().Changed();
    const QImage shot = Shot();
    // Row 1 is current, row 2 selected, rows 0 and 3 ordinary.
    EXPECT_GT(Count(shot, QRect(0, 14, 200, 14), kCurrent), 10);
    EXPECT_EQ(Count(shot, QRect(0, 14, 200, 14), kText), 0);
    EXPECT_EQ(shot.pixel(1, 30), kSelection);
    EXPECT_GT(Count(shot, QRect(0, 28, 200, 14), kSelectedText), 10);
    EXPECT_GT(Count(shot, QRect(0, 0, 200, 14), kText), 10);
    EXPECT_EQ(Count(shot, QRect(0, 56, 200, 14), kBack), 200 * 14);  // no fifth entry

    // The number starts 3 pixels from the left; nothing is drawn before it.
    EXPECT_EQ(Count(shot, QRect(0, 0, 3, 14), kText), 0);
    EXPECT_GT(Count(shot, QRect(3, 0, 4, 14), kText), 0);
    // The length column ends 3 pixels before the right edge, right-aligned.
    const QFontMetrics metrics(list->font());
    const int lengthLeft = 197 - metrics.horizontalAdvance("03:00");
    EXPECT_EQ(Count(shot, QRect(197, 0, 3, 14), kText), 0);
    EXPECT_GT(Count(shot, QRect(lengthLeft, 0, 197 - lengthLeft, 14), kText), 0);

    // A deleted current entry leaves the one before it current but not highlighted.
    list->Items().Items(1)->Selected = true;
    list->DeleteSelected(true);
    EXPECT_EQ(list->CurrentItem(), 0);
    EXPECT_TRUE(list->CurrentHidden());
    EXPECT_EQ(Count(Shot(), QRect(0, 0, 200, 14), kCurrent), 0);
}

TEST_F(PlaylistWidgetTest, TheNumberColumnIsAsWideAsTheCountADotAndTwoBlanks) {
    Fill(120);
    for (int i = 0; i < 120; ++i)
        list->Items().Items(i)->Caption = "IIII";
    list->SetShowLength(false);
    const int numberWidth = QFontMetrics(list->font()).horizontalAdvance("120.  ");
    // Row 7 (entry 6) shows "7." from x = 3 and its caption from numberWidth on.
    list->SetCurrentItem(6);
    ASSERT_EQ(list->TopIndex(), 2);
    const QImage shot = Shot();
    const QRect row(0, 4 * 14, list->ItemRect(6).Right, 14);
    int firstCaptionPixel = -1;
    for (int x = numberWidth - 2; x < row.right() && firstCaptionPixel < 0; ++x) {
        if (Count(shot, QRect(x, row.top(), 1, 14), kCurrent) > 0)
            firstCaptionPixel = x;
    }
    EXPECT_GE(firstCaptionPixel, numberWidth);
    EXPECT_LE(firstCaptionPixel, numberWidth + 2);
    EXPECT_GT(Count(shot, QRect(3, row.top(), numberWidth - 3, 14), kCurrent), 0);
}

TEST_F(PlaylistWidgetTest, ScrollBarShowsWhenRowsDoNotFitAndFollowsTheTopRow) {
    Fill(5);
    EXPECT_TRUE(list->ScrollBar().isHidden());
    EXPECT_EQ(list->ItemRect(0).Right, 200);
    list->Items().Add().Caption = "one more";
    EXPECT_FALSE(list->ScrollBar().isHidden());
    EXPECT_EQ(list->ScrollBar().geometry(), QRect(190, 0, 10, 70));
    EXPECT_EQ(list->ItemRect(0).Right, 190);
    EXPECT_EQ(list->ScrollBar().Max(), 1);
    list->SetCurrentItem(5);
    EXPECT_EQ(list->TopIndex(), 1);
    EXPECT_EQ(list->ScrollBar().Position(), 1);

    // Moving the bar scrolls the list.
    list->ScrollBar().SetPosition(0);
    EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(PlaylistWidgetTest, ClicksWithModifiersDoubleClickAndEnter) {
    Fill(5);
    Press(Row(1));
    Release(Row(1));
    Press(Row(3), Qt::ShiftModifier);
    Release(Row(3));
    Press(Row(2), Qt::ControlModifier);
    Release(Row(2));
    std::vector<int> selected;
    for (int i = 0; i < 5; ++i) {
        if (list->Items().Items(i)->Selected)
            selected.push_back(i);
    }
    EXPECT_EQ(selected, (std::vector<int>{1, 3}));
    EXPECT_EQ(list->SelectedIndex(), 2);
    EXPECT_TRUE(list->hasFocus());

    SendMouse(*list, QEvent::MouseButtonDblClick, Row(4), Qt::LeftButton);
    Release(Row(4));
    EXPECT_EQ(dblClicks, 1);
    EXPECT_EQ(list->CurrentItem(), 4);

    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(enterKeys, 1);
    EXPECT_EQ(list->CurrentItem(), 3);

    // A double click below the last entry changes nothing.
    list->Items().Delete(4);
    SendMouse(*list, QEvent::MouseButtonDblClick, Row(4), Qt::LeftButton);
    Release(Row(4));
    EXPECT_EQ(dblClicks, 1);
    EXPECT_EQ(list->CurrentItem(), 3);
}

TEST_F(PlaylistWidgetTest, KeysAndTheWheelScroll) {
    Fill(10);
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_EQ(list->SelectedIndex(), 5);
    EXPECT_EQ(list->TopIndex(), 5);
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->TopIndex(), 0);
    QTest::keyClick(list, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(list->TopIndex(), 5);
    EXPECT_EQ(list->ScrollBar().Position(), 5);

    const int lines = QApplication::wheelScrollLines();
    QWheelEvent up(QPointF(50, 30), list->mapToGlobal(QPointF(50, 30)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &up);
    EXPECT_EQ(list->TopIndex(), std::max(5 - lines, 0));
    QWheelEvent down(QPointF(50, 30), list->mapToGlobal(QPointF(50, 30)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &down);
    QApplication::sendEvent(list, &down);
    EXPECT_EQ(list->TopIndex(), 5);  // held at Max
}

TEST_F(PlaylistWidgetTest, DraggingEntriesTwoAndThreeOntoTheFirst) {
    Fill(5);
    Press(Row(2));
    Release(Row(2));
    Press(Row(3), Qt::ShiftModifier);
    Release(Row(3));
    // Press on a selected entry: the selection stays; a move past 4 pixels drags it.
    Press(Row(3));
    Move(Row(3) + QPoint(0, -3));
    EXPECT_TRUE(list->DragPending());
    EXPECT_FALSE(list->Dragging());
    Move(Row(0));
    EXPECT_TRUE(list->Dragging());
    EXPECT_TRUE(list->Reorganising());
    EXPECT_EQ(list->DropY(), 0);
    EXPECT_TRUE(list->AutoScrollActive());
    Move(Row(1));
    EXPECT_EQ(list->DropY(), 14);
    // The drop marker is a line in the text colour across the rows.
    EXPECT_EQ(Count(Shot(), QRect(0, 14, 200, 1), kText), 200);
    Release(Row(0));

    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"Song 2", "Song 3", "Song 0", "Song 1", "Song 4"}));
    EXPECT_FALSE(list->Reorganising());
    EXPECT_EQ(list->DropY(), -1);
    EXPECT_FALSE(list->DragPending());
    EXPECT_FALSE(list->AutoScrollActive());
}

TEST_F(PlaylistWidgetTest, AReleaseWithoutDraggingKeepsOnlyTheAnchorAndAMoveOutsideDropsNothing) {
    Fill(5);
    list->SelectAll();
    Press(Row(2));
    Move(Row(2) + QPoint(1, 1));  // under the threshold
    Release(Row(2));
    EXPECT_FALSE(list->Items().Items(1)->Selected);
    EXPECT_TRUE(list->Items().Items(2)->Selected);

    // Dragged over the list and released outside it: the order stays.
    Press(Row(2));
    Move(Row(0));
    Move({50, 200});
    Release({50, 200});
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"Song 0", "Song 1", "Song 2", "Song 3", "Song 4"}));
    EXPECT_FALSE(list->Reorganising());
}

TEST_F(PlaylistWidgetTest, DraggingOnTheBottomRowScrollsDown) {
    Fill(12);
    Press(Row(0));
    Move(Row(4));
    ASSERT_TRUE(list->AutoScrollActive());
    EXPECT_EQ(list->DropY(), 56);
    list->AutoScrollTimerTimer();
    list->AutoScrollTimerTimer();
    EXPECT_EQ(list->TopIndex(), 2);
    Release(Row(4));
    // Dropped before the entry now on that row.
    EXPECT_EQ(list->Items().Items(5)->Caption, "Song 0");
}

TEST_F(PlaylistWidgetTest, TimeFormatFillsEveryEntrysLengthText) {
    Fill(3);
    list->SetTimeFormat("ss-nn");
    EXPECT_EQ(list->Items().Items(2)->StrLength, "00-05");
    list->Items().Items(2)->LongTime = 65 * kMinute;
    list->SetTimeFormat("nn:ss");
    EXPECT_EQ(list->Items().Items(2)->StrLength, "05:00");
}

TEST_F(PlaylistWidgetTest, TextInTheSkinsFontStaysInsideItsRow) {
    // The shipped skin writes the rows in Noto Sans CJK SC at 8 points, whose cell is taller
    // than a row: centred, neither the ascenders nor the descenders leave the row.
    QFont skinFont(QStringLiteral("Noto Sans CJK SC"));
    skinFont.setPointSize(8);
    list->setFont(skinFont);
    Fill(1);
    list->Items().Items(0)->Caption = "分享 gjpqy Ág";
    const QImage shot = Shot();
    EXPECT_LT(Count(shot, QRect(0, 0, 200, 14), kBack), 200 * 14);
    EXPECT_EQ(Count(shot, QRect(0, 14, 200, 56), kBack), 200 * 56);
}
