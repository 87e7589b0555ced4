// Dragging and resizing borderless forms through their own move loop: snapping, the
// main window's group, Shift, and the border zones.

#include <gtest/gtest.h>
#include <QTest>

#include <memory>

#include "controls/ControlTestSupport.h"
#include "ui/forms/TDDFormEx.h"
#include "ui/forms/TDDWindow.h"
#include "ui/forms/WindowHelpers.h"

using namespace velmo;

namespace {

// Mouse events with explicit screen positions, straight to the form.
void Send(QWidget& w, QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(global - w.geometry().topLeft()), QPointF(global),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
    QApplication::sendEvent(&w, &e);
}

std::unique_ptr<TDDForm> Form(TDDFormList& list, QRect geometry, int tag = 0) {
    auto form = std::make_unique<TDDForm>();
    form->setGeometry(geometry);
    form->SetTag(tag);
    list.Add(form.get());
    form->show();
    return form;
}

class MoveLoopTest : public ::testing::Test {
  protected:
    // Presses on `form` at `local`, moves the pointer by each offset in turn and
    // releases.
    void Drag(TDDForm& form, QPoint local, std::initializer_list<QPoint> moves,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPoint start = form.geometry().topLeft() + local;
        Send(form, QEvent::MouseButtonPress, start);
        for (QPoint d : moves)
            Send(form, QEvent::MouseMove, start + d, Qt::LeftButton, mods);
        Send(form, QEvent::MouseButtonRelease, start + *std::prev(moves.end()));
    }
    TDDFormList list;
};

}  // namespace

TEST_F(MoveLoopTest, ADraggedWindowSnapsToTheWorkAreaWithin10Pixels) {
    auto form = Form(list, {300, 300, 200, 100});
    const QRect wa = form->WorkArea();
    Drag(*form, {50, 50}, {{-100, 0}, {wa.left() + 10 - 300, 0}});
    EXPECT_EQ(form->x(), wa.left());
    EXPECT_FALSE(form->InMoveLoop());
    form->move(300, 300);
    Drag(*form, {50, 50}, {{wa.left() + 11 - 300, 0}});
    EXPECT_EQ(form->x(), wa.left() + 11);
    form->move(300, 300);
    Drag(*form, {50, 50}, {{wa.left() + 10 - 300, wa.top() + 3 - 300}}, Qt::ShiftModifier);
    EXPECT_EQ(form->pos(), QPoint(wa.left() + 10, wa.top() + 3));
}

TEST_F(MoveLoopTest, TheMainWindowCarriesTheWindowsThatTouchIt) {
    auto main = Form(list, {100, 100, 100, 100}, kTagLeader);
    auto share = Form(list, {200, 100, 150, 100});  // right of main
    auto lyric = Form(list, {100, 200, 100, 50});   // below main
    auto beside = Form(list, {350, 150, 40, 40});   // beside share only
    auto desktop = Form(list, {200, 200, 100, 30}, kTagExcluded);
    auto apart = Form(list, {500, 400, 50, 50});
    Drag(*main, {50, 50}, {{10, 10}, {30, 20}});
    EXPECT_EQ(main->pos(), QPoint(130, 120));
    EXPECT_EQ(share->pos(), QPoint(230, 120));
    EXPECT_EQ(lyric->pos(), QPoint(130, 220));
    EXPECT_EQ(beside->pos(), QPoint(380, 170));
    EXPECT_EQ(desktop->pos(), QPoint(200, 200));
    EXPECT_EQ(apart->pos(), QPoint(500, 400));
    for (TDDForm* f : {share.get(), lyric.get(), beside.get(), apart.get()})
        EXPECT_EQ(f->Tag(), kTagOrdinary);
    EXPECT_EQ(desktop->Tag(), kTagExcluded);
    EXPECT_FALSE(main->GroupMoving());

    // Holding Shift lets the group go: the others stay where they were.
    Drag(*main, {50, 50}, {{5, 0}, {40, 0}}, Qt::ShiftModifier);
    EXPECT_EQ(main->pos(), QPoint(170, 120));
    EXPECT_EQ(share->pos(), QPoint(230, 120));
    EXPECT_EQ(share->Tag(), kTagOrdinary);

    // Any other window moves alone and snaps to the others: dropped 6 pixels right of
    // the share window with the tops 5 apart, it attaches and lines up its top.
    beside->hide();
    Drag(*apart, {10, 10}, {{-100, -100}, {-114, -275}});
    EXPECT_EQ(apart->pos(), QPoint(380, 120));
    EXPECT_EQ(main->pos(), QPoint(170, 120));
}

TEST_F(MoveLoopTest, PressesOnADisabledFrameDragTheWindowUnlessTheCursorIsSet) {
    TDDFormEx form;
    form.setGeometry(300, 300, 200, 100);
    auto* frame = new TDDWindow(&form);
    frame->setEnabled(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mousePress(&form, Qt::LeftButton, {}, {50, 50});
    EXPECT_TRUE(form.InMoveLoop());
    QTest::mouseRelease(&form, Qt::LeftButton, {}, {50, 50});
    EXPECT_FALSE(form.InMoveLoop());

    int presses = 0;
    form.OnFormMouseDown = [&](QWidget*, const MouseInfo&) { ++presses; };
    form.setCursor(Qt::SizeHorCursor);
    QTest::mousePress(&form, Qt::LeftButton, {}, {50, 50});
    EXPECT_FALSE(form.InMoveLoop());
    QTest::mouseRelease(&form, Qt::LeftButton, {}, {50, 50});
    form.unsetCursor();
    form.showMaximized();
    QTest::mousePress(&form, Qt::LeftButton, {}, {50, 50});
    EXPECT_FALSE(form.InMoveLoop());
    QTest::mouseRelease(&form, Qt::LeftButton, {}, {50, 50});
    EXPECT_EQ(presses, 2);
}

TEST_F(MoveLoopTest, EdgeResizeStartsOnlyInsideTheBorderZones) {
    auto form = Form(list, {300, 300, 200, 100});
    form->SetSizeLimits({150, 80, 260, 0});
    form->OnFormMouseDown = [&](QWidget*, const MouseInfo& i) {
        EdgeResize(*form, i.pos.x(), i.pos.y(), kResizeBorder, true);
    };
    form->OnFormMouseMove = [&](QWidget*, const MouseInfo& i) {
        EdgeResize(*form, i.pos.x(), i.pos.y(), kResizeBorder, false);
    };
    const QPoint origin = form->geometry().topLeft();
    // Hovering at W - 5 halfway down sets no resize cursor; a press there drags.
    Send(*form, QEvent::MouseMove, origin + QPoint(195, 50), Qt::NoButton);
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    // At W - 2 the right edge follows the pointer, within the maximum.
    Send(*form, QEvent::MouseMove, origin + QPoint(198, 50), Qt::NoButton);
    EXPECT_EQ(form->cursor().shape(), Qt::SizeHorCursor);
    Drag(*form, {198, 50}, {{30, 7}});
    EXPECT_EQ(form->geometry(), QRect(300, 300, 230, 100));
    Drag(*form, {228, 50}, {{100, 0}});
    EXPECT_EQ(form->width(), 260);
    // At W - 5 and H - 2 the corner resizes.
    Send(*form, QEvent::MouseMove, origin + QPoint(255, 98), Qt::NoButton);
    EXPECT_EQ(form->cursor().shape(), Qt::SizeFDiagCursor);
    Drag(*form, {255, 98}, {{-20, 12}});
    EXPECT_EQ(form->geometry(), QRect(300, 300, 240, 112));
    // The left edge keeps the right edge in place and stops at the minimum.
    Send(*form, QEvent::MouseMove, origin + QPoint(1, 50), Qt::NoButton);
    Drag(*form, {1, 50}, {{200, 0}});
    EXPECT_EQ(form->geometry(), QRect(390, 300, 150, 112));
}

TEST_F(MoveLoopTest, AnchoredControlsFollowTheWindowSize) {
    TDDForm form;
    form.resize(200, 100);
    form.show();
    QWidget right(&form), stretch(&form), centred(&form);
    form.Anchoring().SetBounds(&right, {150, 10, 40, 20});
    form.Anchoring().SetAnchors(&right, akRight | akTop);
    form.Anchoring().SetAnchors(&stretch, akLeft | akRight | akTop | akBottom);
    form.Anchoring().SetBounds(&stretch, {10, 40, 100, 50});
    form.Anchoring().SetBounds(&centred, {80, 0, 40, 10});
    form.Anchoring().SetAnchors(&centred, 0);
    form.resize(260, 120);
    EXPECT_EQ(right.geometry(), QRect(210, 10, 40, 20));
    EXPECT_EQ(stretch.geometry(), QRect(10, 40, 160, 70));
    EXPECT_EQ(centred.geometry(), QRect(110, 1, 40, 10));  // centre 100 -> 130, 5 -> 6
    form.resize(200, 100);
    EXPECT_EQ(right.geometry(), QRect(150, 10, 40, 20));
}
