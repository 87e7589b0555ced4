// The skin loader applying small skins to the player's real windows (offscreen): which
// control takes which attribute, the orders and errors that show, the skin menu, and
// start-up and skin switches that go on past a broken skin.

#include <gtest/gtest.h>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "controls/ControlTestSupport.h"
#include "core/gfx/GfxError.h"
#include "core/shell/WindowPlacement.h"
#include "core/skin/SkinError.h"
#include "support/TempDir.h"
#include "ui/base/QtMainThread.h"
#include "ui/controls/TDDButton.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/controls/TDDLinkLabel.h"
#include "ui/controls/TDDScrollBar.h"
#include "ui/controls/TDDSliderBlendEx.h"
#include "ui/controls/TScrollText.h"
#include "ui/forms/TPanel.h"
#include "ui/lyrics/TDDLrcShow.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/skin/TDDSkin.h"
#include "ui/visual/TDDVIS.h"
#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TQorShare.h"

using namespace velmo;

namespace {

// Writes a solid-colour PNG; a save that fails is reported with its path.
void WriteImage(const std::string& path, int w, int h, QRgb color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}

// The body of a skin.xml; the images it names are written by WriteSkin.
std::string Skin(const std::string& body, const std::string& version = "3.0") {
    // Wraps a body in the declaration and a tarsel.skin root; another version makes LoadSkin
    // return false, as the first test shows.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tarsel.skin ver=\"" + version + "\">\n" +
           body + "\n</tarsel.skin>\n";
}

// An open main window element, 300 by 200 within a minimum of 250 by 150, maximum height 400 and
// width 0, whose nine frame pieces split the 10 by 10 frame.png into 4-pixel corners and 2-pixel
// edges; callers add controls and close it.
const std::string kMainWindow = R"(<window id="main" w="300" h="200" minw="250" minh="150"
    maxw="0" maxh="400" tl="0,0,4,4" tm="4,0,2,4" tr="6,0,4,4" bl="0,6,4,4" bm="4,6,2,4"
    br="6,6,4,4" lm="0,4,4,2" rm="6,4,4,2" tc="0,0,0,0" bgcolor="102030" filename="frame.png">)";

// A program folder with skins, a data folder, and the main window made from them.
class SkinLoaderTest : public ::testing::Test {
  protected:
    // Points VELMO_DATA_DIR, overwriting any value, at a data folder inside the temporary folder,
    // and creates skin/Test so that it is in the skin menu even before anything is written into
    // it.
    void SetUp() override {
        ::setenv("VELMO_DATA_DIR", (dir.path() + "data/").c_str(), 1);
        std::filesystem::create_directories(dir.path() + "skin/Test");
    }
    // Writes skin.xml and the images of skin folder `name`.
    void WriteSkin(const std::string& name, const std::string& xml) {
        // Every skin gets the same two images, a 10 by 10 grey frame and a 60 by 20 red sprite
        // sheet, whatever its XML names.
        const std::string folder = dir.path() + "skin/" + name + "/";
        std::filesystem::create_directories(folder);
        dir.write("skin/" + name + "/skin.xml", xml);
        WriteImage(folder + "frame.png", 10, 10, 0xFF808080);
        WriteImage(folder + "sprites.png", 60, 20, 0xFFFF0000);
    }
    // Builds the main window on first use only; building it already loads the configured skin and
    // fills the skin menu from the folders beside executablePath, so skins a test needs at
    // start-up must be written before the first call.
    TQorMain& Main() {
        if (!main) {
            MainWindowContext context;
            context.mainThread = &mainThread;
            context.workers = &workers;
            context.executablePath = dir.path() + "velmo";
            main = std::make_unique<TQorMain>(context);
        }
        return *main;
    }
    // Rewrites the Test skin and loads it straight into the main, share, lyric and desktop lyric
    // windows; LoadSkin's exceptions are not caught here.
    bool Load(const std::string& xml) {
        WriteSkin("Test", xml);
        TQorMain& m = Main();
        return m.Skin().LoadSkin(dir.path() + "skin/Test/skin.xml",
                                 {&m, m.Share(), m.Lrc(), m.DeskTopLrc()});
    }
    // Returns the message of the exception LoadSkin throws, or "no error" when it finishes.
    std::string LoadError(const std::string& xml) {
        try {
            Load(xml);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }

    test::TempDir dir;
    // Declared before workers, which is built from it, and before main, so main is destroyed first
    // and both outlive it.
    QtMainThread mainThread;
    WorkerRegistry workers{mainThread};
    std::unique_ptr<TQorMain> main;
};

}  // namespace

// A wrong version returns false and leaves the design width and the menu button untouched; a root
// of another name returns true but applies nothing.
TEST_F(SkinLoaderTest, AWrongVersionOrNoRootAppliesNothing) {
    const std::string body =
        kMainWindow +
        R"(<button id="menu" x="7" y="8" w="9" h="10" filename="sprites.png"/></window>)";
    const QRect menu = Main().btn_menu->geometry();
    EXPECT_FALSE(Load(Skin(body, "2.0")));
    EXPECT_EQ(Main().btn_menu->geometry(), menu);
    EXPECT_EQ(Main().width(), TQorMain::kDesignWidth);
    EXPECT_TRUE(Load("<?xml version=\"1.0\"?><skin ver=\"3.0\">" + body + "</skin>"));
    EXPECT_EQ(Main().btn_menu->geometry(), menu);
    EXPECT_TRUE(Load(Skin(body)));
    EXPECT_EQ(Main().btn_menu->geometry(), QRect(7, 8, 9, 10));
}

TEST_F(SkinLoaderTest, TheWindowElementSizesFramesAndShapesItsWindow) {
    ASSERT_TRUE(Load(Skin(kMainWindow + "</window>")));
    TQorMain& m = Main();
    // w below minw gives minw; a maximum of 0 is the work area's extent.
    EXPECT_EQ(m.size(), QSize(300, 200));
    EXPECT_EQ(m.maximumWidth(), m.WorkArea().width());
    EXPECT_EQ(m.maximumHeight(), 400);
    EXPECT_EQ(m.minimumSize(), QSize(250, 150));
    EXPECT_FALSE(m.DDWindow1->isEnabled());
    // bgcolor "102030" comes back as 0x00302010: the first hex pair lands in the low byte.
    EXPECT_EQ(m.DDWindow1->Color(), 0x00302010u);
    EXPECT_EQ(m.DDWindow1->Pieces().TR, (TSkinRect{6, 0, 4, 4}));
    EXPECT_TRUE(m.DDWindow1->HasShape());
    // A second load on the same window with w and h below the minimum gives the minimum size.
    ASSERT_TRUE(Load(Skin(R"(<window id="main" w="100" h="100" minw="250" minh="150"
        tm="4,0,0,4" bgcolor="102030" filename="frame.png"></window>)")));
    EXPECT_EQ(m.size(), QSize(250, 150));
    EXPECT_EQ(m.DDWindow1->Pieces().TM(), (TSkinRect{4, 0, 5, 4}));  // width 0: 5-pixel steps
}

TEST_F(SkinLoaderTest, ControlElementsTakeTheirAttributes) {
    ASSERT_TRUE(Load(Skin(kMainWindow + R"(
      <button id="menu" x="10" y="5" w="20" h="10" nx="1" ny="2" px="3" py="4" hx="5" hy="6"
              fade="250" align="LRT" hit="主菜单" X="99" filename="sprites.png"/>
      <button id="close" x="40" y="5" w="20" h="10" align="RT" filename="sprites.png"/>
      <button id="min" x="1" y="1" w="1" h="1" filename="sprites.png"></button>
      <ckbutton id="PLAY" x="50" y="60" w="20" h="20" cx="7" cy="8" cpx="9" cpy="10"
                chx="11" chy="12" filename="sprites.png"/>
      <label id="timer" x="200" y="20" w="80" h="16" font="Noto Sans" fsize="9" fcolor="#ff8000"
             align="rt"/>
      <slider id="pgbmusic" x="10" y="100" w="200" h="14" buttonw="14" buttonh="14"
              tilea="0,14,16" tileb="16, 14, 16, 14" bordersize="3" style="2" kind="h"
              align="LRCB" filename="sprites.png"/>
      <slider id="pgbvolume" x="10" y="120" w="100" h="14" style="7" filename="sprites.png"/>
    </window>
    <window id="lrc" w="363" h="155" bgcolor="FFFFFF" filename="frame.png">
      <label id="stack" x="1" y="1" w="50" h="50" fcolor="000000"/>
      <button id="close" x="330" y="5" w="22" h="18" filename="sprites.png"/>
    </window>
    <window id="main" w="999" h="999" bgcolor="FFFFFF" filename="frame.png">
      <button id="b5" x="8" y="6" w="28" h="18" filename="sprites.png"/>
    </window>
    <window id="share" w="600" h="400" bgcolor="FFFFFF" filename="frame.png">
      <panel id="tabvsv" x="9" y="66" w="582" h="300" bcolor="EEEEEE" align="LRT"/>
      <text id="sinput" x="118" y="39" w="400" h="18" font="Noto Sans" fontsize="9"
            bgcolor="FFFFFF" fontcolor="3B4452" align="LRT"/>
    </window>)")));
    TQorMain& m = Main();
    TDDButton& menu = *m.btn_menu;
    EXPECT_EQ(menu.geometry(), QRect(10, 5, 20, 10));
    EXPECT_EQ((std::vector<int>{menu.NormalX(), menu.NormalY(), menu.PressedX(), menu.PressedY(),
                                menu.HighlightedX(), menu.HighlightedY()}),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The skin asks for a fade of 250 and the button reports 100.
    EXPECT_EQ(menu.Fade(), 100);
    EXPECT_EQ(menu.toolTip(), "主菜单");
    // The image width is the sprite sheet's 60, not the button's 20: the whole sheet is held by
    // the button.
    EXPECT_EQ(menu.Image().Width(), 60);
    EXPECT_NE(m.btn_min->geometry(), QRect(1, 1, 1, 1));  // written with an end tag
    // The ckbutton id "PLAY" still finds btn_play, so ids match in any letter case.
    TDDCheckedButton& play = *m.btn_play;
    EXPECT_EQ(play.geometry(), QRect(50, 60, 20, 20));
    EXPECT_EQ((std::vector<int>{play.CheckedX(), play.CheckedY(), play.CheckedPX(),
                                play.CheckedPY(), play.CheckedHX(), play.CheckedHY()}),
              (std::vector<int>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(m.lbl_time->geometry(), QRect(200, 20, 80, 16));
    // fcolor "#ff8000", with a leading # and lower-case digits, is read as red, green, blue.
    EXPECT_EQ(m.lbl_time->palette().color(QPalette::WindowText), QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(m.lbl_time->font().pointSize(), 9);

    TDDSliderBlendEx& music = *m.sldr_music;
    EXPECT_EQ(music.Kind(), TDDSliderKind::skHorizontal);
    EXPECT_EQ(music.Style(), TDDSliderStyle::ssMix);
    // tilea has three numbers, too few for a rectangle, and comes back empty; the spaces after
    // tileb's commas are accepted.
    EXPECT_EQ(music.TileA(), TSkinRect{});
    EXPECT_EQ(music.TileB(), (TSkinRect{16, 14, 16, 14}));
    EXPECT_EQ(music.Border(), 3);
    TDDSliderBlendEx& volume = *m.sldr_volume;
    // pgbvolume has no kind attribute and stays vertical.
    EXPECT_EQ(volume.Kind(), TDDSliderKind::skVertical);
    EXPECT_EQ(volume.Style(), TDDSliderStyle::ssComplex);  // "7" leaves it as it was

    // The controls after the second "main" element went to the lyric window.
    EXPECT_EQ(m.size(), QSize(300, 200));
    EXPECT_EQ(m.Lrc()->btn_b5->geometry(), QRect(8, 6, 28, 18));
    EXPECT_NE(m.lbl_stack->geometry(), QRect(1, 1, 50, 50));  // labels are the main window's
    EXPECT_EQ(m.Share()->edt_search->geometry(), QRect(118, 39, 400, 18));

    // Anchors: "LRT" is no stretch code for a button; the panel stretches; the slider
    // with "LRCB" and kind "h" follows left, right and bottom.
    m.resize(340, 230);
    m.show();
    // The window grew by 40 by 30: the menu button stays put, close (RT) moves from 40 to 80, the
    // timer with lower-case "rt" moves from 200 to 240, and the slider widens from 200 to 240 and
    // drops from 100 to 130.
    EXPECT_EQ(menu.geometry(), QRect(10, 5, 20, 10));
    EXPECT_EQ(m.btn_close->geometry(), QRect(80, 5, 20, 10));
    EXPECT_EQ(m.lbl_time->geometry(), QRect(240, 20, 80, 16));
    EXPECT_EQ(music.geometry(), QRect(10, 130, 240, 14));
    TQorShare& share = *m.Share();
    share.show();
    // The share window grew by 50 in width, so the LRT panel and edit widen by 50 and keep their
    // left and top.
    share.resize(650, 400);
    EXPECT_EQ(share.pnl_psvs->geometry(), QRect(9, 66, 632, 300));
    EXPECT_EQ(share.edt_search->geometry(), QRect(118, 39, 450, 18));
}

TEST_F(SkinLoaderTest, ContentControlsTakeTheirAttributes) {
    ASSERT_TRUE(Load(Skin(kMainWindow + R"(
      <scrolltext id="title" x="16" y="40" w="246" h="20" font="Noto Sans" fsize="10" tn="0"
                  bcolor="0D0F13" fcolor="E6EAF0"/>
      <visual id="ost" x="16" y="79" w="200" h="28" ttfs="64" loff="5" poff="2" sp="0"
              fbg="0,0,30,20" fline="0,0,3,5" fpeak="8,0,3,2" filename="sprites.png"/>
      <list id="playlist" x="9" y="40" w="200" h="100" nx="1" ny="2" px="3" py="4" hx="5"
            hy="6" sw="10" sh="40" ti="30,0,10,40" bcolor="FFFFFF" selectioncolor="DCE9FD"
            textcolor="2B3442" textcurrcolor="2F80ED" textscolor="12325F" font="Noto Sans"
            fsize="8" align="LRTB" filename="sprites.png"/>
      <visual id="desktoplrc" h="80" alpha="$1EB" fsize="34" bgcolor="0B2447" colorbegin="BFE0FF"
              colorend="2F80ED" font="Noto Sans"/>
    </window>
    <window id="lrc" w="363" h="155" bgcolor="FFFFFF" filename="frame.png">
      <visual id="minlrc" x="8" y="29" w="347" h="114" hz="6" color="FFFFFF" fcolor="8A94A3"
              fccolor="2F80ED" font="Noto Sans" fsize="10" align="LRTB"/>
    </window>)")));
    TQorMain& m = Main();
    TScrollText& title = *m.lbl_title;
    // tn="0" makes the title opaque, and bcolor "0D0F13" comes back as 0x00130F0D.
    EXPECT_FALSE(title.Transparent());
    EXPECT_EQ(title.Color(), 0x00130F0Du);
    EXPECT_EQ(title.FontColor(), 0x00F0EAE6u);
    EXPECT_EQ(title.FontSize(), 10);

    TDDVIS& vis = *m.dvs_1;
    EXPECT_EQ(vis.geometry(), QRect(16, 79, 200, 28));
    EXPECT_EQ(vis.TTFWidth(), 64);
    EXPECT_EQ(vis.LineFallOff(), 5);
    // sp="0" turns peak drawing off.
    EXPECT_FALSE(vis.DrawPeak());
    EXPECT_EQ(vis.BackgroundRect(), (TSkinRect{0, 0, 30, 20}));
    EXPECT_EQ(vis.PeakRect(), (TSkinRect{8, 0, 3, 2}));

    TDDPlaylist& list = *m.plst_list;
    EXPECT_EQ(list.geometry(), QRect(9, 40, 200, 100));
    EXPECT_EQ(list.ScrollBarWidth(), 10);
    // Unlike the other colours here, the list's colours come back with 0xFF in the top byte.
    EXPECT_EQ(list.SelectionColor(), 0xFFDCE9FDu);
    EXPECT_EQ(list.TextCurrentColor(), 0xFF2F80EDu);
    EXPECT_EQ(list.cursor().shape(), Qt::PointingHandCursor);
    // The list's sprite attributes reach its scroll bar: hy gives the highlighted offset, ti the
    // track, sw and sh the slider size, and the border stays 0.
    TDDScrollBar& bar = list.ScrollBar();
    EXPECT_EQ(bar.HighlightedY(), 6);
    EXPECT_EQ(bar.Track(), (TSkinRect{30, 0, 10, 40}));
    EXPECT_EQ(bar.SliderW(), 10);
    EXPECT_EQ(bar.SliderH(), 40);
    EXPECT_EQ(bar.Border(), 0);
    // The empty-list panel takes the list's place and centres its two links as a block
    // on the first one's left edge.
    EXPECT_EQ(m.pnl_1->geometry(), QRect(9, 40, 200, 100));
    EXPECT_EQ(m.pnl_1->Color(), 0x00FFFFFFu);
    const TDDLinkLabel& open = *m.lbl_open;
    const TDDLinkLabel& rnd = *m.lbl_rnd;
    EXPECT_EQ(open.NormalColor(), 0x0042342Bu);
    EXPECT_EQ(open.x(), (200 - open.width()) / 2);
    EXPECT_EQ(rnd.x(), open.x());
    // With both links 20 high, open.y is (100 - 43) / 2 = 28 and rnd.y is (100 + 5) / 2 = 52.
    EXPECT_EQ(open.y(), (100 - (open.height() + rnd.height() + 3)) / 2);
    EXPECT_EQ(rnd.y(), (100 + open.height() - rnd.height() + 5) / 2);

    TQorDeskTopLrc& strip = *m.DeskTopLrc();
    EXPECT_EQ(strip.height(), 80);
    // alpha "$1EB" comes back as opacity 0xEB, and the strip's outline colour is taken from
    // bgcolor.
    EXPECT_EQ(strip.Opacity(), 0xEB);
    EXPECT_EQ(strip.GradientBegin(), 0x00FFE0BFu);
    EXPECT_EQ(strip.OutlineColor(), 0x0047240Bu);
    EXPECT_EQ(strip.font().pointSize(), 34);

    TDDLrcShow& lrc = *m.Lrc()->lrcshw_min;
    EXPECT_EQ(lrc.geometry(), QRect(8, 29, 347, 114));
    // hz sets the lyric line spacing and fcolor the lyric colour.
    EXPECT_EQ(lrc.LrcSpace(), 6);
    EXPECT_EQ(lrc.LrcColor(), 0x00A3948Au);
    EXPECT_EQ(lrc.LrcFontName(), "Noto Sans");
    EXPECT_EQ(lrc.LrcFontSize(), 10);
}

// Each load fails on the title element, and the title's geometry and transparency are already
// applied when it does.
TEST_F(SkinLoaderTest, AnErrorStopsTheLoadAndKeepsWhatCameBefore) {
    const std::string title = R"(<scrolltext id="title" x="16" y="41" w="246" h="20" tn="1")";
    EXPECT_EQ(LoadError(Skin(kMainWindow + title + R"( fcolor="000000"/></window>)")),
              "Not a valid RGB value");
    EXPECT_TRUE(Main().lbl_title->Transparent());
    EXPECT_EQ(Main().lbl_title->geometry(), QRect(16, 41, 246, 20));
    EXPECT_EQ(LoadError(Skin(kMainWindow + title + R"( bcolor="#12345g"/></window>)")),
              "Invalid hex character g");
    // A missing image raises the image loader's error; the buttons before it are set.
    try {
        Load(
            Skin(kMainWindow + R"(<button id="menu" x="3" y="3" w="5" h="5" filename="sprites.png"/>
            <button id="min" x="4" y="4" w="5" h="5" filename="missing.png"/>
            <button id="close" x="5" y="5" w="5" h="5" filename="sprites.png"/></window>)"));
        ADD_FAILURE() << "no error";
    } catch (const GfxError&) {
    }
    // min's position was set before its image failed to load, while close, after it, is never
    // reached.
    EXPECT_EQ(Main().btn_menu->pos(), QPoint(3, 3));
    EXPECT_EQ(Main().btn_min->pos(), QPoint(4, 4));
    EXPECT_NE(Main().btn_close->pos(), QPoint(5, 5));
}

// Hidden folders and plain files are left out, and items are named skin_1, skin_2, ... in name
// order.
TEST_F(SkinLoaderTest, TheSkinMenuListsTheSkinFolders) {
    WriteSkin("Midnight", Skin(kMainWindow + "</window>"));
    std::filesystem::create_directories(dir.path() + "skin/.hidden");
    dir.write("skin/notafolder", "");
    const QList<QAction*> items = Main().pmm_skin->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->objectName(), "skin_1");
    EXPECT_EQ(items[0]->text(), "Midnight");
    EXPECT_EQ(items[1]->objectName(), "skin_2");
    EXPECT_EQ(items[1]->text(), "Test");
    // The configured skin ("Default") is not installed: the first that loads took over.
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());

    // Switching skins loads the item's skin and checks it alone; a broken skin gives way
    // to one that loads, and leaves the windows restored, not minimised.
    WriteSkin("Test",
              Skin(kMainWindow + R"(<label id="timer" x="1" y="2" w="3" h="4"/></window>)"));
    Main().show();
    Main().mSkinClick(items[0]);
    EXPECT_EQ(Main().Values().SkinName, "Midnight");
    EXPECT_EQ(Main().size(), QSize(300, 200));
    Main().mSkinClick(items[1]);  // its label has no colour
    // The failed switch falls back to Midnight, the only other installed skin, and checks it
    // alone.
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_EQ(Main().Values().SkinName, "Midnight");
    EXPECT_FALSE(Main().isMinimized());
    EXPECT_TRUE(Main().isVisible());
}

// Test's folder has no skin.xml, so no other skin loads: Default stays checked and keeps the size
// its window element set before the error.
TEST_F(SkinLoaderTest, StartUpGoesOnPastABrokenSkin) {
    // The configured skin ("Default") has a bad colour after its window element.
    WriteSkin("Default", Skin(kMainWindow + R"(<label id="timer" fcolor="xyz"/></window>)"));
    TQorMain& m = Main();
    EXPECT_EQ(m.size(), QSize(300, 200));
    // The windows were still placed: the share window right of the main window and the
    // lyric window below it, as far as the work area lets them (inside it).
    const QRect a = m.WorkArea();
    const WindowRect area{a.x(), a.y(), a.width(), a.height()};
    // The expected places come from the same KeepInside rule applied to the real sizes, so the
    // check holds whatever the work area's size.
    const WindowRect share =
        KeepInside({m.x() + m.width(), m.y(), m.Share()->width(), m.Share()->height()}, area);
    const WindowRect lyric =
        KeepInside({m.x(), m.y() + m.height(), m.Lrc()->width(), m.Lrc()->height()}, area);
    EXPECT_EQ(m.Share()->pos(), QPoint(share.left, share.top));
    EXPECT_EQ(m.Lrc()->pos(), QPoint(lyric.left, lyric.top));
    EXPECT_TRUE(m.pmm_skin->actions().at(0)->isChecked());
}
