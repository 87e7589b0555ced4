// Skinned buttons on a stand-in form, driven with QTest mouse events and checked through
// the pixels they show.

#include <gtest/gtest.h>
#include <QMenu>
#include <QTest>

#include "controls/ControlTestSupport.h"
#include "ui/controls/PopupMenus.h"
#include "ui/controls/TDDButton.h"
#include "ui/controls/TDDCheckedButton.h"

using namespace velmo;
using velmo::test::AddPiece;
using velmo::test::ShownPixel;
using velmo::test::TestForm;

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGrey = 0xFF404040;
// The normal (red) picture with the highlighted (blue) one over it at opacity 127.
constexpr QRgb kHalfFaded = 0xFF80007F;

// A 10 x 10 button at (5, 5) of a grey form; its image holds the normal picture (red) at
// (0, 0), the pressed one (green) at (10, 0) and the highlighted one (blue) at (20, 0).
class ButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TDDBitmap32 image(30, 10);
        AddPiece(image, 0, 0, 10, 10, kRed);
        AddPiece(image, 10, 0, 10, 10, kGreen);
        AddPiece(image, 20, 0, 10, 10, kBlue);
        button = new TDDButton(&form);
        button->setGeometry(5, 5, 10, 10);
        button->SetPressedX(10);
        button->SetHighlightedX(20);
        button->SetImage(image);
        button->OnClick = [this](QWidget*) { ++clicks; };
        form.ShowAndWait();
        Leave();  // wherever the pointer was, it is now on the form beside the button
    }
    QRgb Shown() { return ShownPixel(*button, 5, 5); }
    // Moves the pointer over the form (form coordinates), buttons as QTest holds them.
    void MoveTo(QPoint formPos) { QTest::mouseMove(&form, formPos); }
    // Two moves each: a move to the pointer's current place is dropped by Qt.
    void Enter() {
        MoveTo({9, 9});
        MoveTo({10, 10});
    }
    void Leave() {
        MoveTo({41, 41});
        MoveTo({40, 40});
    }

    TestForm form{50, 50, kGrey};
    TDDButton* button = nullptr;  // owned by the form
    int clicks = 0;
};

}  // namespace

TEST_F(ButtonTest, SpritesAreBlendedOverTheFormBackground) {
    EXPECT_EQ(Shown(), kRed);
    // A half-transparent normal picture shows the form through it; the screen shows the
    // colour channels of the composed picture.
    TDDBitmap32 translucent(10, 10);
    AddPiece(translucent, 0, 0, 10, 10, 0x80FF0000);
    form.background.Clear(0xFF0000FF);
    button->SetImage(translucent);
    EXPECT_EQ(Shown(), 0xFF800080u);

    // The backdrop is the part of the form's background under the button.
    TDDBitmap32 clear(10, 10);
    form.background.SetPixel(5 + 3, 5 + 4, 0xFF123456);
    button->SetImage(clear);
    EXPECT_EQ(ShownPixel(*button, 3, 4), 0xFF123456u);
    EXPECT_EQ(ShownPixel(*button, 4, 3), 0xFF0000FFu);

    // Without a skinned form behind it the transparent parts are black.
    QWidget plainParent;
    TDDButton orphan(&plainParent);
    orphan.setGeometry(0, 0, 10, 10);
    orphan.SetImage(clear);
    EXPECT_EQ(ShownPixel(orphan, 3, 3), 0xFF000000u);
}

TEST_F(ButtonTest, WithoutFadeEnterAndLeaveSwitchAtOnce) {
    EXPECT_FALSE(button->HasFadeTimer());
    int enters = 0, leaves = 0;
    button->OnMouseEnter = [&](QWidget*) { ++enters; };
    button->OnMouseLeave = [&](QWidget*) { ++leaves; };
    Enter();
    EXPECT_EQ(button->State(), TDDButton::bsHighlighted);
    EXPECT_EQ(Shown(), kBlue);
    Leave();
    EXPECT_EQ(button->State(), TDDButton::bsNormal);
    EXPECT_EQ(Shown(), kRed);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

TEST_F(ButtonTest, FadeInTakesFadePlusOneTicksAndFadeOutCountsBack) {
    button->SetFade(10);
    ASSERT_TRUE(button->HasFadeTimer());
    EXPECT_FALSE(button->FadeTimerActive());
    button->Image().SetOpacity(255);
    Enter();
    EXPECT_EQ(button->State(), TDDButton::bsFadingIn);
    EXPECT_TRUE(button->FadeTimerActive());
    EXPECT_EQ(Shown(), kRed);  // step 0: only the normal picture

    int ticks = 0;
    while (button->State() == TDDButton::bsFadingIn && ticks < 100) {
        button->FadeTimerTimer();
        ++ticks;
        if (ticks == 5) {
            EXPECT_EQ(button->FadeStep(), 5);
            EXPECT_EQ(Shown(), kHalfFaded);  // opacity 5 * 255 div 10 = 127
        }
    }
    EXPECT_EQ(ticks, 11);
    EXPECT_EQ(button->State(), TDDButton::bsHighlighted);
    EXPECT_FALSE(button->FadeTimerActive());
    EXPECT_EQ(Shown(), kBlue);

    // Leaving counts the steps back down, then turns normal.
    Leave();
    EXPECT_EQ(button->State(), TDDButton::bsFadingOut);
    for (int i = 0; i < 10; ++i)
        button->FadeTimerTimer();
    EXPECT_EQ(button->FadeStep(), 0);
    EXPECT_EQ(button->State(), TDDButton::bsFadingOut);
    button->FadeTimerTimer();
    EXPECT_EQ(button->State(), TDDButton::bsNormal);
    EXPECT_EQ(Shown(), kRed);
}

TEST_F(ButtonTest, TheFadeTimerRunsByItselfEveryTwentyMilliseconds) {
    button->SetFade(3);
    Enter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->State() == TDDButton::bsHighlighted; }, 5000));
    EXPECT_FALSE(button->FadeTimerActive());
    button->SetFade(250);  // counts as 100
    EXPECT_EQ(button->Fade(), 100);
    button->SetFade(0);
    EXPECT_FALSE(button->HasFadeTimer());
}

TEST_F(ButtonTest, ClickFiresOnlyForAReleaseInside) {
    int downs = 0, ups = 0;
    button->OnMouseDown = [&](QWidget*, const MouseInfo&) { ++downs; };
    button->OnMouseUp = [&](QWidget*, const MouseInfo&) { ++ups; };
    QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(button->Held());
    EXPECT_EQ(Shown(), kGreen);
    QTest::mouseRelease(button, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);  // with OnClick set, OnMouseUp is not raised
    EXPECT_EQ(button->State(), TDDButton::bsNormal);

    // Dragged out, the pressed look gives way; back in it returns; released outside,
    // nothing is clicked.
    QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
    MoveTo({40, 40});
    EXPECT_EQ(button->State(), TDDButton::bsNormal);
    MoveTo({10, 10});
    EXPECT_EQ(button->State(), TDDButton::bsPressed);
    MoveTo({40, 40});
    QTest::mouseRelease(button, Qt::LeftButton, {}, {35, 35});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->Held());
    EXPECT_EQ(button->State(), TDDButton::bsNormal);

    // Other buttons are ignored altogether.
    QTest::mousePress(button, Qt::MiddleButton, {}, {5, 5});
    EXPECT_FALSE(button->Held());
    QTest::mouseRelease(button, Qt::MiddleButton, {}, {5, 5});
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, WithFadeAPressCutsTheFadeAndTheReleaseFadesOutFromFull) {
    button->SetFade(10);
    Enter();
    button->FadeTimerTimer();
    QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(button->FadeTimerActive());
    EXPECT_EQ(button->FadeStep(), 10);
    MoveTo({40, 40});  // held and outside: highlighted when fading exists
    EXPECT_EQ(button->State(), TDDButton::bsHighlighted);
    QTest::mouseRelease(button, Qt::LeftButton, {}, {35, 35});
    EXPECT_EQ(button->State(), TDDButton::bsFadingOut);
    EXPECT_TRUE(button->FadeTimerActive());
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, MenuButtonsAndRightClicks) {
    QMenu menu;
    menu.addAction("item");
    SetMenuAutoPopup(&menu, false);
    button->SetPopupMenu(&menu);

    // Tag 0 with a menu: a right click pops it up, no click.
    QTest::mouseClick(button, Qt::RightButton, {}, {5, 5});
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(clicks, 0);
    menu.hide();

    // A menu button drops its menu below itself instead of clicking.
    button->SetTag(1);
    QTest::mouseClick(button, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, 10)));
    menu.hide();

    // With AutoPopup on, the button leaves the menu to Qt and raises OnMouseUp.
    SetMenuAutoPopup(&menu, true);
    int ups = 0;
    button->OnMouseUp = [&](QWidget*, const MouseInfo&) { ++ups; };
    QTest::mouseClick(button, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(ups, 1);
}

TEST_F(ButtonTest, CheckedButtonShowsItsCheckedPicturesOnlyWhenEnabled) {
    auto* check = new TDDCheckedButton(&form);
    check->setGeometry(20, 5, 10, 10);
    TDDBitmap32 image(20, 10);
    AddPiece(image, 0, 0, 10, 10, kRed);
    AddPiece(image, 10, 0, 10, 10, kGreen);
    check->SetImage(image);
    check->SetCheckedX(10);
    check->show();
    EXPECT_EQ(ShownPixel(*check, 5, 5), kRed);
    check->SetChecked(true);
    EXPECT_EQ(ShownPixel(*check, 5, 5), kGreen);

    check->setEnabled(false);
    EXPECT_EQ(ShownPixel(*check, 5, 5), kRed);  // unchecked normal picture
    QTest::mouseMove(&form, {25, 10});
    EXPECT_EQ(check->State(), TDDButton::bsNormal);  // entering is ignored
}
