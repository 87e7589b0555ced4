// The skin at start: the main window (with the desktop strip's looks) is dressed before
// its first paint, the share and lyric windows after it (sized before, so that placing
// them is right), a window shown sooner is dressed first, a skin switch in between is not
// undone, and a skin whose other windows cannot be dressed falls back as a whole.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "skin/SkinProgramFolder.h"
#include "ui/controls/TDDButton.h"
#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TQorShare.h"

using namespace velmo;

namespace {

const std::string kPieces = R"(tl="0,0,4,4" tm="4,0,2,4" tr="6,0,4,4" bl="0,6,4,4" bm="4,6,2,4"
    br="6,6,4,4" lm="0,4,4,2" rm="6,4,4,2" minw="100" minh="100" maxw="0" maxh="0")";

std::string Window(const std::string& id, int w, int h, const std::string& bgcolor = "102030") {
    return "<window id=\"" + id + "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) +
           "\" " + kPieces + " bgcolor=\"" + bgcolor + "\" filename=\"frame.png\">";
}

// A skin dressing all four windows; `mainWidth` tells two skins apart, `shareColor` may be
// one no window can take.
std::string Skin(int mainWidth, int shareWidth, const std::string& shareColor = "FFFFFF") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tarsel.skin ver=\"3.0\">" +
           Window("main", mainWidth, 200) +
           R"(<button id="menu" x="3" y="3" w="10" h="10" filename="frame.png"/>
              <visual id="desktoplrc" h="90" alpha="200" fsize="20" bgcolor="000000"
                      colorbegin="FFFFFF" colorend="0000FF" font="Sans"/></window>)" +
           Window("share", shareWidth, 300, shareColor) +
           R"(<button id="back" x="5" y="6" w="10" h="10" filename="frame.png"/></window>)" +
           Window("lrc", 260, 120) +
           R"(<button id="close" x="7" y="8" w="10" h="10" filename="frame.png"/></window>)" +
           "</tarsel.skin>\n";
}

class StagedSkinTest : public test::SkinProgramFolder {
  protected:
    void SetUp() override {
        SkinProgramFolder::SetUp();
        WriteSkin("Default", Skin(300, 500));
        WriteSkin("Alt", Skin(320, 520));
        WriteSkin("BadShare", Skin(340, 540, "xyz"));
    }
    void ShowAndFinishStartup(TQorMain& m) {
        m.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.StartupFinished(); }));
    }
    // Whether the share and lyric windows have their frames and buttons from a skin.
    static bool OthersDressed(TQorMain& m) {
        return !m.Share()->DDWindow1->Image().IsEmpty() &&
               !m.Share()->btn_back->Image().IsEmpty() && !m.Lrc()->DDWindow1->Image().IsEmpty() &&
               !m.Lrc()->btn_close->Image().IsEmpty();
    }
    static QAction* SkinItem(TQorMain& m, const QString& name) {
        for (QAction* a : m.pmm_skin->actions())
            if (a->data().toString() == name)
                return a;
        return nullptr;
    }
};

}  // namespace

TEST_F(StagedSkinTest, TheOtherWindowsAreSizedBeforeTheFirstPaintAndDressedAfterIt) {
    TQorMain& m = Start("Default");
    EXPECT_EQ(m.size(), QSize(300, 200));
    EXPECT_FALSE(m.DDWindow1->Image().IsEmpty());
    EXPECT_EQ(m.btn_menu->geometry(), QRect(3, 3, 10, 10));
    EXPECT_EQ(m.DeskTopLrc()->height(), 90);
    EXPECT_EQ(m.DeskTopLrc()->FontSize(), 20);
    // Placed with the sizes the skin gives them, no image of theirs decoded yet.
    EXPECT_EQ(m.Share()->size(), QSize(500, 300));
    EXPECT_EQ(m.Lrc()->size(), QSize(260, 120));
    EXPECT_TRUE(m.Share()->DDWindow1->Image().IsEmpty());
    EXPECT_TRUE(m.Share()->btn_back->Image().IsEmpty());
    EXPECT_TRUE(m.Lrc()->DDWindow1->Image().IsEmpty());
    EXPECT_TRUE(m.Lrc()->btn_close->Image().IsEmpty());

    ShowAndFinishStartup(m);
    EXPECT_TRUE(OthersDressed(m));
    EXPECT_EQ(m.Share()->btn_back->geometry(), QRect(5, 6, 10, 10));
    EXPECT_EQ(m.Lrc()->btn_close->geometry(), QRect(7, 8, 10, 10));
    EXPECT_EQ(m.Share()->size(), QSize(500, 300));
}

TEST_F(StagedSkinTest, AWindowShownBeforeThePaintIsDressedAsItShows) {
    // However it comes to show (a menu of the tray, a command).
    const std::pair<const char*, QWidget* (*)(TQorMain&)> windows[] = {
        {"share", [](TQorMain& m) -> QWidget* { return m.Share(); }},
        {"lyric", [](TQorMain& m) -> QWidget* { return m.Lrc(); }},
    };
    for (const auto& [name, window] : windows) {
        SCOPED_TRACE(name);
        TQorMain& m = Start("Default");
        window(m)->show();
        EXPECT_TRUE(OthersDressed(m));
        EXPECT_EQ(m.Share()->btn_back->geometry(), QRect(5, 6, 10, 10));
        window(m)->hide();
        main.reset();
    }
}

TEST_F(StagedSkinTest, ASkinSwitchBeforeThePaintIsNotUndoneByTheWaitingPart) {
    TQorMain& m = Start("Default");
    m.mSkinClick(SkinItem(m, "Alt"));
    ShowAndFinishStartup(m);
    EXPECT_EQ(m.Values().SkinName, "Alt");
    EXPECT_EQ(m.Share()->size(), QSize(520, 300));
}

TEST_F(StagedSkinTest, OtherWindowsThatCannotBeDressedFallBackAsAWholeSkinDoes) {
    TQorMain& m = Start("BadShare");
    EXPECT_EQ(m.size(), QSize(340, 200)) << "its main window dressed the first picture";
    ShowAndFinishStartup(m);
    EXPECT_EQ(m.Values().SkinName, "Default");
    EXPECT_EQ(m.pmm_skin->actions().size(), 3);
    EXPECT_TRUE(SkinItem(m, "Default")->isChecked());
    EXPECT_EQ(m.size(), QSize(300, 200));
    EXPECT_EQ(m.Share()->size(), QSize(500, 300));
    EXPECT_TRUE(OthersDressed(m));
    EXPECT_EQ(m.lbl_stack->text(), "皮肤“BadShare”无法载入，改用“Default”");
}
