// A player whose chosen skin cannot load: it falls back to Default, then to any other
// installed skin, says so in the status line, and keeps its menu within reach whatever
// loads. A temporary program folder holds the skins, good and broken.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/skin/SkinFallback.h"
#include "skin/SkinProgramFolder.h"
#include "ui/controls/TDDButton.h"
#include "ui/windows/TQorMain.h"

using namespace velmo;

namespace {

// A main window element of the given size, whose frame image is frame.png.
std::string MainWindow(int w, int h) {
    // Leaves the element open so callers can add controls and then close it with "</window>"; only
    // the size differs between callers, so a test can tell from the window size which skin was
    // applied.
    return "<window id=\"main\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) +
           R"(" minw="100" minh="100" maxw="0" maxh="0" tl="0,0,4,4" tm="4,0,2,4"
           tr="6,0,4,4" bl="0,6,4,4" bm="4,6,2,4" br="6,6,4,4" lm="0,4,4,2" rm="6,4,4,2"
           bgcolor="102030" filename="frame.png">)";
}

// Wraps a body in the XML declaration and the tarsel.skin root; a version other than "3.0" gives a
// skin that cannot load, as OldVersion below shows.
std::string Skin(const std::string& body, const std::string& version = "3.0") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tarsel.skin ver=\"" + version + "\">\n" +
           body + "\n</tarsel.skin>\n";
}

// Every loadable skin puts the menu button at (3,3), 10 by 10, so finding it there after a
// fallback shows the fallback skin's controls were applied.
const std::string kMenuButton =
    R"(<button id="menu" x="3" y="3" w="10" h="10" filename="frame.png"/>)";

class SkinFallbackTest : public test::SkinProgramFolder {
  protected:
    // Default and Alt are the loadable skins and differ only in size, 300 by 200 against 320 by
    // 220, which is how the tests tell them apart.
    void SetUp() override {
        SkinProgramFolder::SetUp();
        WriteSkin("Default", Skin(MainWindow(300, 200) + kMenuButton + "</window>"));
        WriteSkin("Alt", Skin(MainWindow(320, 220) + kMenuButton + "</window>"));
        // A deleted button image, no main window, a wrong version, no skin.xml at all.
        WriteSkin("NoImage", Skin(MainWindow(330, 230) +
                                  R"(<button id="menu" filename="gone.png"/></window>)"));
        WriteSkin("NoMain", Skin(R"(<window id="lrc" w="200" h="100" bgcolor="102030"
                                     filename="frame.png"></window>)"));
        WriteSkin("OldVersion", Skin(MainWindow(340, 240) + "</window>", "2.0"));
        std::filesystem::create_directories(dir.file("skin/Empty"));
    }
    // Returns the data string of the first checked skin menu item, which the tests compare with a
    // skin folder name, or an empty string when no item is checked.
    static QString CheckedSkin(TQorMain& m) {
        for (QAction* a : m.pmm_skin->actions())
            if (a->isChecked())
                return a->data().toString();
        return {};
    }
};

}  // namespace

// The chosen name comes first even when it is not installed, then Default when installed and not
// already first, then the remaining installed names in the order given; so "Zed" with {Alt,
// Default, Zed} gives Zed, Default, Alt.
TEST(SkinFallbackOrder, ChosenThenDefaultThenTheOthersEachOnce) {
    const std::vector<std::string> installed{"Alt", "Default", "Zed"};
    EXPECT_EQ(SkinFallbackOrder("Zed", installed),
              (std::vector<std::string>{"Zed", "Default", "Alt"}));
    EXPECT_EQ(SkinFallbackOrder("Gone", installed),
              (std::vector<std::string>{"Gone", "Default", "Alt", "Zed"}));
    EXPECT_EQ(SkinFallbackOrder("Default", installed),
              (std::vector<std::string>{"Default", "Alt", "Zed"}));
    EXPECT_EQ(SkinFallbackOrder("Gone", {"Alt"}), (std::vector<std::string>{"Gone", "Alt"}))
        << "no Default installed";
}

// Each case starts the player with one skin configured and checks the skin in use, the checked
// menu item, the size, the menu button and the status notice.
TEST_F(SkinFallbackTest, AChosenSkinThatCannotLoadGivesWayToDefault) {
    struct Case {
        const char* chosen;
        const char* used;
        QSize size;
        const char* notice;
    };
    const Case cases[] = {
        {"Alt", "Alt", {320, 220}, ""},
        {"NoSuchSkin", "Default", {300, 200}, "皮肤“NoSuchSkin”无法载入，改用“Default”"},
        {"NoImage", "Default", {300, 200}, "皮肤“NoImage”无法载入，改用“Default”"},
        {"NoMain", "Default", {300, 200}, "皮肤“NoMain”无法载入，改用“Default”"},
        {"OldVersion", "Default", {300, 200}, "皮肤“OldVersion”无法载入，改用“Default”"},
        {"Empty", "Default", {300, 200}, "皮肤“Empty”无法载入，改用“Default”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        TQorMain& m = Start(c.chosen);
        EXPECT_EQ(m.Values().SkinName, c.used);
        EXPECT_EQ(CheckedSkin(m).toStdString(), c.used);
        EXPECT_EQ(m.size(), c.size);
        EXPECT_EQ(m.btn_menu->geometry(), QRect(3, 3, 10, 10)) << "the menu button is there";
        // An empty notice marks a working choice: the status line must then not mention a skin at
        // all.
        if (*c.notice)
            EXPECT_EQ(m.lbl_stack->text().toStdString(), c.notice);
        else
            EXPECT_FALSE(m.lbl_stack->text().contains("皮肤"));
        // Destroys this case's window before the next case starts one.
        main.reset();
    }
}

// Default is rewritten with a label colour that is not a colour; in the order Default, Alt, ...
// Alt is the first other installed name, and it loads.
TEST_F(SkinFallbackTest, ABrokenDefaultGivesWayToAnyInstalledSkin) {
    WriteSkin("Default",
              Skin(MainWindow(300, 200) + R"(<label id="timer" fcolor="xyz"/></window>)"));
    TQorMain& m = Start("Default");
    EXPECT_EQ(m.Values().SkinName, "Alt");
    EXPECT_EQ(m.size(), QSize(320, 220));
    EXPECT_EQ(m.lbl_stack->text(), "皮肤“Default”无法载入，改用“Alt”");
}

// The same fallback holds for a switch made from the skin menu at run time, and the window must
// not be left minimised.
TEST_F(SkinFallbackTest, ASwitchToABrokenSkinEndsOnAWorkingOne) {
    TQorMain& m = Start("Alt");
    m.show();
    for (QAction* a : m.pmm_skin->actions())
        if (a->data().toString() == "NoImage")
            m.mSkinClick(a);
    EXPECT_EQ(m.Values().SkinName, "Default");
    EXPECT_EQ(CheckedSkin(m), "Default");
    EXPECT_EQ(m.lbl_stack->text(), "皮肤“NoImage”无法载入，改用“Default”");
    EXPECT_FALSE(m.isMinimized());
}

// With Default and Alt removed every remaining skin fails, so the notice says no other skin is
// usable and the configured name is left as it was.
TEST_F(SkinFallbackTest, WithNoUsableSkinTheMenuStaysWithinReach) {
    for (const char* good : {"Default", "Alt"})
        std::filesystem::remove_all(dir.file(std::string("skin/") + good));
    TQorMain& m = Start("Default");
    EXPECT_EQ(m.lbl_stack->text(), "皮肤“Default”无法载入，也没有其他可用的皮肤");
    EXPECT_EQ(m.Values().SkinName, "Default") << "the choice is kept for the next start";

    // Hidden, the control channel's --show brings it back; a right click anywhere on
    // it opens the main menu with the skin menu.
    m.hide();
    m.WMINFOUPDATE(99);
    EXPECT_TRUE(m.isVisible());
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                            m.mapToGlobal(QPoint(20, 20)));
    // The event goes to the child widget under the point when there is one, as a real right click
    // would, and the main menu must still open.
    QApplication::sendEvent(m.childAt(20, 20) ? m.childAt(20, 20) : &m, &click);
    EXPECT_TRUE(m.pm_main->isVisible());
    m.pm_main->hide();
}
