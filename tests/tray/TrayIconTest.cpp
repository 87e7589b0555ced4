// The tray icon as the main window uses it: clicks, the hint, the icon shown, and where
// the player's windows go when it is minimised with and without a tray.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>

#include "ui/tray/AppIcon.h"
#include "ui/tray/TDDTrayIcon.h"

namespace velmo::test {
namespace {

// Provides one QApplication for the whole test program, created before the first test and
// destroyed after the last, since the widgets, menus and pixmaps below need one. argc and argv are
// static because QApplication must be able to refer to them for as long as it lives.
class QtApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_tray";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

// Registered during static initialisation; gtest takes ownership of the environment, and the
// variable exists only to make the call.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

using Click = TDDTrayIconClicks;

// A single-colour 16×16 icon, so icons built from different colours render differently under
// SameImage.
QIcon Solid(Qt::GlobalColor color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Icons count as equal when their 16×16 renderings have identical pixels, so two separately built
// icons showing the same picture match.
bool SameImage(const QIcon& a, const QIcon& b) {
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

// The main window's icon: restore on a left click, pm_main on the right button's release.
class TrayIconTest : public ::testing::Test {
  protected:
    // tray_ is declared after main_ and menu_, so both exist when it is constructed with &main_
    // and given the menu; destruction runs in reverse, tray first. Restore is set to a single left
    // click, and the window list includes share_, which no test shows.
    TrayIconTest() : tray_(&main_) {
        main_.resize(100, 80);
        lyric_.resize(100, 80);
        tray_.SetRestoreOn(Click::ticLeftClick);
        tray_.SetPopupMenu(&menu_);
        tray_.SetHint("Velmo");
        tray_.AppWindows = [this] { return std::vector<QWidget*>{&main_, &lyric_, &share_}; };
        tray_.OnRestoreApp = [this](TDDTrayIcon*) { ++restored_; };
        tray_.OnMinimizeApp = [this](TDDTrayIcon*) { ++minimised_; };
        menu_.addAction("退出");
    }
    // Closes any menu a test left open before the members are destroyed.
    ~TrayIconTest() override { menu_.hide(); }

    // Replaces the tray-availability probe; the tests below set it before calling Loaded or
    // FollowTray.
    void WithTray(bool available) {
        tray_.TrayAvailable = [available] { return available; };
    }

    QWidget main_, lyric_, share_;
    QMenu menu_;
    TDDTrayIcon tray_;
    int restored_ = 0;
    int minimised_ = 0;
};

// Checks every property's starting value before any setter has been called; the shown icon falls
// back to the application icon because the icon list starts empty.
TEST(TrayIconDefaults, AFreshIconHasEveryPropertyAtItsDefault) {
    QWidget app;
    TDDTrayIcon tray(&app);
    EXPECT_FALSE(tray.Animate());
    EXPECT_TRUE(tray.Enabled());
    EXPECT_TRUE(tray.HideOnMinimize());
    EXPECT_TRUE(tray.Hint().isEmpty());
    EXPECT_EQ(tray.PopupMenu(), nullptr);
    EXPECT_TRUE(tray.Icons().empty());
    EXPECT_EQ(tray.IconIndex(), 0);
    EXPECT_EQ(tray.Interval(), 1000);
    EXPECT_EQ(tray.RestoreOn(), Click::ticLeftDblClick);
    EXPECT_EQ(tray.PopupMenuOn(), Click::ticRightClickUp);
    EXPECT_TRUE(SameImage(tray.ShownIcon(), VelmoAppIcon()));
}

// The own icon is drawn only when a picture is asked for; every size it was drawn at is
// offered, and a picture of any size shows the tile, copies of the icon included.
TEST(TrayIconDefaults, TheOwnIconOffersEveryDrawnSizeAndPaintsEachPicture) {
    const QIcon icon = VelmoAppIcon();
    EXPECT_FALSE(icon.isNull());
    const QList<QSize> expected = {{16, 16}, {22, 22}, {24, 24},   {32, 32},
                                   {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    EXPECT_EQ(icon.availableSizes(), expected);
    const QIcon copy = icon;
    for (int size : {16, 20, 48, 300}) {
        SCOPED_TRACE(size);
        const QImage image = copy.pixmap(size, size).toImage();
        ASSERT_FALSE(image.isNull());
        // Requested sizes above the largest drawn size are capped: 16 gives 16, 20 gives 20, and
        // 300 gives 256.
        EXPECT_EQ(image.size(), QSize(std::min(size, 256), std::min(size, 256)));
        // The point halfway across and three quarters down must be fully opaque at every size,
        // showing the tile was actually painted.
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() * 3 / 4)), 255);
    }
}

// Each click fires only its own handler. Only ticLeftClick restores, because of SetRestoreOn, and
// only ticRightClickUp opens the menu, which is the default PopupMenuOn; ticNone fires nothing.
TEST_F(TrayIconTest, EachClickRestoresOpensTheMenuOrOnlyTellsAsSet) {
    std::string fired;
    tray_.OnLButtonDown = [&](TDDTrayIcon*) { fired += "LDown "; };
    tray_.OnLButtonUp = [&](TDDTrayIcon*) { fired += "LUp "; };
    tray_.OnLButtonDblClick = [&](TDDTrayIcon*) { fired += "LDbl "; };
    tray_.OnRButtonDown = [&](TDDTrayIcon*) { fired += "RDown "; };
    tray_.OnRButtonUp = [&](TDDTrayIcon*) { fired += "RUp "; };
    tray_.OnRButtonDblClick = [&](TDDTrayIcon*) { fired += "RDbl "; };
    struct Case {
        Click click;
        const char* event;
        bool restores;
        bool opensMenu;
    };
    const Case cases[] = {
        {Click::ticLeftClick, "LDown ", true, false},
        {Click::ticLeftClickUp, "LUp ", false, false},
        {Click::ticLeftDblClick, "LDbl ", false, false},
        {Click::ticRightClick, "RDown ", false, false},
        {Click::ticRightClickUp, "RUp ", false, true},
        {Click::ticRightDblClick, "RDbl ", false, false},
        {Click::ticNone, "", false, false},
    };
    // Each row re-minimises the window and resets the counters so the rows are independent. The
    // menu is hidden at the end because, as the next test shows, an open menu blocks a restore
    // click.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.click));
        fired.clear();
        restored_ = 0;
        main_.showMinimized();
        tray_.Click(c.click);
        EXPECT_EQ(fired, c.event);
        EXPECT_EQ(restored_, c.restores ? 1 : 0);
        // The window leaves the minimised state exactly when the row restores.
        EXPECT_EQ(main_.isMinimized(), !c.restores);
        EXPECT_EQ(menu_.isVisible(), c.opensMenu);
        menu_.hide();
    }
}

// Activated translates Qt's activation reasons. Trigger is expected to fire a left down then up
// and restore; Context fires a right down then up and opens the menu, as the fired string records.
TEST_F(TrayIconTest, TheTraysPressesReachTheMainWindowsSettings) {
    std::string fired;
    tray_.OnLButtonDown = [&](TDDTrayIcon*) { fired += "LDown "; };
    tray_.OnLButtonUp = [&](TDDTrayIcon*) { fired += "LUp "; };
    tray_.OnRButtonDown = [&](TDDTrayIcon*) { fired += "RDown "; };
    tray_.OnRButtonUp = [&](TDDTrayIcon*) { fired += "RUp "; };

    main_.showMinimized();
    tray_.Activated(QSystemTrayIcon::Trigger);  // a left press
    EXPECT_FALSE(main_.isMinimized());
    EXPECT_FALSE(menu_.isVisible());

    tray_.Activated(QSystemTrayIcon::Context);  // a right press
    EXPECT_TRUE(menu_.isVisible());
    EXPECT_TRUE(tray_.MenuShowing());
    EXPECT_EQ(fired, "LDown LUp RDown RUp ");

    // While the menu is open a restore click does nothing; closing it ends that.
    main_.showMinimized();
    // The menu opened by the Context press is still showing, so this restore click is ignored.
    tray_.Click(Click::ticLeftClick);
    EXPECT_TRUE(main_.isMinimized());
    menu_.hide();
    EXPECT_FALSE(tray_.MenuShowing());
    tray_.Click(Click::ticLeftClick);
    EXPECT_FALSE(main_.isMinimized());
}

// The limit counts characters, not UTF-16 units, and never splits a surrogate pair. For example,
// 126 'a' plus two astral characters is 128 characters (130 units), so it is cut to 126 'a' plus
// one astral character.
TEST_F(TrayIconTest, TheHintShowsAtMost127Characters) {
    const QString astral = QString::fromUcs4(U"\U0001F3B5");  // two UTF-16 units
    struct Case {
        QString hint;
        QString shown;
    };
    const Case cases[] = {
        {QString(127, u'歌'), QString(127, u'歌')},
        {QString(200, u'a'), QString(127, u'a')},
        {QString(126, u'a') + astral + astral, QString(126, u'a') + astral},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        tray_.SetHint(c.hint);
        EXPECT_EQ(tray_.ShownHint(), c.shown);
        EXPECT_EQ(tray_.Hint(), c.hint);  // the property keeps what it was given
    }
}

// Indexes 0 and 1 pick from the list, while 2, past the end, and -1 both fall back to the
// application icon.
TEST_F(TrayIconTest, AnIconIndexOutsideTheListShowsTheApplicationIcon) {
    const QIcon red = Solid(Qt::red), blue = Solid(Qt::blue);
    tray_.SetIcons({red, blue});
    const struct {
        int index;
        QIcon expected;
    } cases[] = {{0, red}, {1, blue}, {2, VelmoAppIcon()}, {-1, VelmoAppIcon()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        tray_.SetIconIndex(c.index);
        EXPECT_TRUE(SameImage(tray_.ShownIcon(), c.expected));
    }
    tray_.SetIconIndex(1);
    // Index 1 stays stored but the list is now empty, so the fallback applies again.
    tray_.SetIcons({});  // no list any more
    EXPECT_TRUE(SameImage(tray_.ShownIcon(), VelmoAppIcon()));
}

// With no tray, Loaded turns the icon off, and Minimize minimises the main window in place,
// leaving the lyric window visible. OnMinimizeApp still fires once.
TEST_F(TrayIconTest, WithoutATrayTheIconIsOffAndMinimiseMinimisesNormally) {
    WithTray(false);
    tray_.Loaded();
    EXPECT_FALSE(tray_.Enabled());
    main_.show();
    lyric_.show();
    tray_.Minimize();
    EXPECT_TRUE(main_.isVisible());
    EXPECT_TRUE(main_.isMinimized());  // the task bar still has it
    EXPECT_TRUE(lyric_.isVisible());
    EXPECT_EQ(minimised_, 1);
}

// Minimize is expected to hide only the windows that are showing, and restore to bring back just
// those, so share_, hidden beforehand, stays hidden.
TEST_F(TrayIconTest, WithATrayMinimiseHidesTheShowingWindowsAndRestoreBringsThemBack) {
    WithTray(true);
    tray_.Loaded();
    ASSERT_TRUE(tray_.Enabled());
    main_.show();
    lyric_.show();  // share_ stays hidden throughout
    tray_.Minimize();
    EXPECT_FALSE(main_.isVisible());
    EXPECT_FALSE(lyric_.isVisible());
    EXPECT_EQ(minimised_, 1);

    tray_.Click(Click::ticLeftClick);
    EXPECT_TRUE(main_.isVisible());
    EXPECT_FALSE(main_.isMinimized());
    EXPECT_TRUE(lyric_.isVisible());
    EXPECT_FALSE(share_.isVisible());
    EXPECT_EQ(restored_, 1);

    // Told not to hide, it minimises as without a tray.
    tray_.SetHideOnMinimize(false);
    tray_.Minimize();
    EXPECT_TRUE(main_.isVisible());
    EXPECT_TRUE(main_.isMinimized());
}

// FollowTray re-reads TrayAvailable. A vanished tray turns the icon off and shows the hidden main
// window again; a returning tray turns the icon back on, unless SetEnabled(false) switched it off
// explicitly.
TEST_F(TrayIconTest, ATrayThatGoesGivesTheWindowsBackAndOneThatComesTakesTheIcon) {
    WithTray(true);
    tray_.Loaded();
    main_.show();
    tray_.Minimize();
    ASSERT_FALSE(main_.isVisible());

    WithTray(false);
    tray_.FollowTray();
    EXPECT_FALSE(tray_.Enabled());
    EXPECT_TRUE(main_.isVisible());

    WithTray(true);
    tray_.FollowTray();
    EXPECT_TRUE(tray_.Enabled());

    // Switched off on purpose, a tray coming back does not switch it on.
    tray_.SetEnabled(false);
    tray_.FollowTray();
    EXPECT_FALSE(tray_.Enabled());
}

}  // namespace
}  // namespace velmo::test
