// The walk through skin.xml: which elements reach the loader, for which window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Text.h"
#include "core/skin/SkinError.h"
#include "core/skin/SkinFileReader.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {

// Writes down every call as "window:id" or "<window>/<element>:id".
class Recorder : public SkinVisitor {
  public:
    // Window ids are recorded by their numeric value; the tests below show main as 1 and lrc as 3.
    void ApplyWindow(SkinWindowId window, const SkinElement& e) override {
        calls.push_back("window" + std::to_string(static_cast<int>(window)) + ":" +
                        std::string(e.Attr("id")));
    }
    // An element with fail="1" throws a SkinError, so a test can stop the walk midway and see
    // which calls were made before it.
    void ApplyControl(SkinWindowId window, const SkinElement& e) override {
        if (e.Attr("fail") == "1")
            throw SkinError("Not a valid RGB value");
        calls.push_back(std::to_string(static_cast<int>(window)) + "/" + e.name + ":" +
                        std::string(e.Attr("id")));
    }
    std::vector<std::string> calls;
};

// Checks WalkSkinText's return value (true unless a test passes false) and hands back the calls in
// the order they were made.
std::vector<std::string> Walk(const std::string& xml, bool expected = true) {
    Recorder r;
    EXPECT_EQ(WalkSkinText(xml, r), expected) << xml;
    return r.calls;
}

using Calls = std::vector<std::string>;

}  // namespace

// Only a tarsel.skin root with ver "3.0" is walked: a wrong or missing version returns false,
// while another root name or an empty text returns true with nothing applied; the root name
// matches in any letter case.
TEST(SkinFileReader, TheRootMustCarryVersion3) {
    const std::string body = R"(<window id="main" w="1"><button id="menu"/></window>)";
    EXPECT_EQ(Walk(R"(<tarsel.skin ver="2.0">)" + body + "</tarsel.skin>", false), Calls{});
    EXPECT_EQ(Walk(R"(<tarsel.skin>)" + body + "</tarsel.skin>", false), Calls{});
    EXPECT_EQ(Walk(R"(<skin ver="3.0">)" + body + "</skin>"), Calls{});
    EXPECT_EQ(Walk(""), Calls{});
    EXPECT_EQ(Walk(R"(<TARSEL.SKIN ver="3.0">)" + body + "</TARSEL.SKIN>"),
              (Calls{"window1:main", "1/button:menu"}));
    // The root may stand below other elements; what comes before it is passed over.
    EXPECT_EQ(
        Walk(R"(<outer><button id="x"/><tarsel.skin ver="3.0">)" + body + "</tarsel.skin></outer>"),
        (Calls{"window1:main", "1/button:menu"}));
}

// In this walk controls are self-closing elements with an id that follow the first window element;
// an element with an end tag, one without an id, or one before any window is passed over. An end
// tag does not close the window, a second main element is not taken again, an unknown window id
// leaves controls going to the last window taken, and element names reach the visitor in lower
// case.
TEST(SkinFileReader, WindowsAreTakenOnceAndControlsGoToTheCurrentOne) {
    const Calls calls = Walk(R"(<tarsel.skin ver="3.0">
      <button id="early"/>
      <info><name>x</name></info>
      <window id="Main" w="1">
        <button id="menu"/>
        <button id="closed" x="1"></button>
        <BUTTON id="upper"/>
        <button/>
      </window>
      <ckbutton id="after-end-tag"/>
      <window id="share"/>
      <window id="main" w="2"><button id="second-main"/></window>
      <window id="lrc" w="3"><label id="timer"/></window>
      <window id="other" w="4"><button id="still-lrc"/></window>
    </tarsel.skin>)");
    EXPECT_EQ(calls, (Calls{"window1:Main", "1/button:menu", "1/button:upper",
                            "1/ckbutton:after-end-tag", "1/window:share", "1/button:second-main",
                            "window3:lrc", "3/label:timer", "3/button:still-lrc"}));
}

// Attribute names match exactly, so X and x are two attributes, a missing one reads as empty, and
// entities in values come back decoded.
TEST(SkinFileReader, AttributeNamesAreExact) {
    Recorder r;
    struct Grab : SkinVisitor {
        void ApplyWindow(SkinWindowId, const SkinElement&) override {}
        void ApplyControl(SkinWindowId, const SkinElement& e) override { element = e; }
        SkinElement element;
    } grab;
    WalkSkinText(
        R"(<tarsel.skin ver="3.0"><window id="main"><button id="a" X="5" x="7" hit="a&amp;b"/></window></tarsel.skin>)",
        grab);
    EXPECT_EQ(grab.element.Attr("x"), "7");
    EXPECT_EQ(grab.element.Attr("X"), "5");
    EXPECT_EQ(grab.element.Attr("y"), "");
    EXPECT_EQ(grab.element.Attr("hit"), "a&b");
}

// Text declared as GB2312 is decoded as GB18030 and reaches the visitor as UTF-8.
TEST(SkinFileReader, LegacyTextIsReadAsGb18030) {
    // "主菜单" in GB18030 under a declaration that says GB2312.
    const std::string hint = Utf8ToGb18030("主菜单");
    struct Grab : SkinVisitor {
        void ApplyWindow(SkinWindowId, const SkinElement&) override {}
        void ApplyControl(SkinWindowId, const SkinElement& e) override {
            hint = std::string(e.Attr("hit"));
        }
        std::string hint;
    } grab;
    WalkSkinText(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><tarsel.skin ver=\"3.0\"><window "
        "id=\"main\"><button id=\"menu\" hit=\"" +
            hint + "\"/></window></tarsel.skin>",
        grab);
    EXPECT_EQ(grab.hint, "主菜单");
}

// An exception thrown by the visitor leaves the walk and keeps the calls already made.
TEST(SkinFileReader, ErrorsAndBrokenFilesKeepWhatCameBefore) {
    Recorder r;
    const std::string failing = R"(<tarsel.skin ver="3.0"><window id="main" w="1">
        <button id="a"/><button id="b" fail="1"/><button id="c"/></window></tarsel.skin>)";
    EXPECT_THROW(WalkSkinText(failing, r), SkinError);
    EXPECT_EQ(r.calls, (Calls{"window1:main", "1/button:a"}));
    // A document the parser gives up on ends the walk near where it broke off (the
    // parser reads ahead a little, so the padding keeps the first elements clear of it).
    EXPECT_EQ(
        Walk(std::string(R"(<tarsel.skin ver="3.0"><window id="main" w="1"><button id="a"/>)") +
             "<!--" + std::string(20000, '-').replace(0, 1, " ") + " -->" +
             R"(<button id="b" x="1" x="2"/><<<)"),
        (Calls{"window1:main", "1/button:a"}));
    // A file that cannot be read is an empty document.
    test::TempDir dir;
    // A missing file returns true, as an empty document does.
    EXPECT_TRUE(WalkSkinFile(dir.file("missing.xml"), r));
    dir.write("skin.xml", R"(<tarsel.skin ver="3.0"><window id="lrc" w="1"/></tarsel.skin>)");
    Recorder fromFile;
    // A lone self-closed lrc window yields no calls at all.
    EXPECT_TRUE(WalkSkinFile(dir.file("skin.xml"), fromFile));
    EXPECT_EQ(fromFile.calls, Calls{});
}
