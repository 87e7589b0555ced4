/*
 * Tests the equalizer preset readers on XML-like text and on files. The menu keeps each `eq`
 * element's id and name, and the gains keep the ten `q1`..`q10` values of every preset with a
 * given id. Element names match in any case, and other elements are skipped. Reading stops at the
 * first `eq` whose id is missing or not a number. The file readers return nothing when the file
 * cannot be read, and only the first `kMaxEqualizerPresets` presets count for the menu and for the
 * gains.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/audio/EqualizerPresets.h"
#include "core/base/Text.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {
// Reduces a list of presets to its ids in order, so that whole menus can be compared as vectors.
std::vector<int> Ids(const std::vector<EqPreset>& presets) {
    std::vector<int> ids;
    for (const EqPreset& p : presets)
        ids.push_back(p.id);
    return ids;
}
// Values 1..10 with a leading space, ready to follow an id or a name. `substr(7)` drops ` q1="1"`
// so that another q1 can come first.
const std::string kTen =
    R"( q1="1" q2="2" q3="3" q4="4" q5="5" q6="6" q7="7" q8="8" q9="9" q10="10")";
}  // namespace

TEST(EqualizerPresets, MenuInFileOrderWithoutASingleRoot) {
    // The text is declared GB2312 and its body is encoded as GB18030, yet the names must read back
    // as the same UTF-8 strings. Uppercase `EQ` counts as a preset, while `<other>` is skipped.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n" +
        Utf8ToGb18030("<eq id=\"3\" name=\"摇滚\"" + kTen +
                      "/>\n<other id=\"9\"/>\n<EQ id=\"0\" name=\"默认\"" + kTen + "/>");
    const std::vector<EqPreset> menu = ParseEqualizerMenu(text);
    EXPECT_EQ(Ids(menu), (std::vector<int>{3, 0}));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].name, "摇滚");
    EXPECT_EQ(menu[1].name, "默认");
}

TEST(EqualizerPresets, AValueThatIsNotANumberEndsTheReading) {
    struct Case {
        std::string text;
        std::vector<int> menu;
    } cases[] = {
        {"<eq id=\"1\"/><eq id=\"x\"/><eq id=\"2\"/>", {1}},
        {"<eq id=\"1\"/><eq name=\"no id\"/><eq id=\"2\"/>", {1}},
        // A preset written with an end tag: the end tag counts too, and has no id.
        {"<eq id=\"1\"></eq><eq id=\"2\"/>", {1}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(ParseEqualizerMenu(c.text)), c.menu) << c.text;
}

TEST(EqualizerPresets, GainsOfEveryPresetWithTheIdInOrder) {
    const std::string text =
        "<eq id=\"5\"" + kTen + "/><eq id=\"6\" q1=\"-3\"" + kTen.substr(7) +
        "/><eq id=\"5\" q1=\"-12\" q2=\"0\" q3=\"0\" q4=\"0\" q5=\"0\" q6=\"0\" q7=\"0\" "
        "q8=\"0\" q9=\"0\" q10=\"12\"/>";
    const std::vector<EqGains> five = ParseEqualizerGains(text, 5);
    ASSERT_EQ(five.size(), 2u);
    EXPECT_EQ(five[0], (EqGains{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(five[1], (EqGains{-12, 0, 0, 0, 0, 0, 0, 0, 0, 12}));
    EXPECT_EQ(ParseEqualizerGains(text, 6).at(0)[0], -3);
    // There is no preset with id 0 in the text, so the result is empty.
    EXPECT_TRUE(ParseEqualizerGains(text, 0).empty());
    // A missing band ends the reading before that preset is applied.
    EXPECT_TRUE(ParseEqualizerGains("<eq id=\"1\" q1=\"1\"/>", 1).empty());
    // A missing file gives an empty result.
    EXPECT_TRUE(ReadEqualizerGains("/nonexistent/effect.dat", 0).empty());
}

TEST(EqualizerPresets, ShippedFileHasAFlatDefaultAndMusicalPresets) {
    const std::vector<EqPreset> menu = ReadEqualizerMenu(VELMO_SOURCE_DIR "/data/effect.dat");
    ASSERT_GE(menu.size(), 10u);
    EXPECT_EQ(menu[0].id, 0);
    EXPECT_EQ(menu[0].name, "默认");
    // `EqGains{}` is all zeros: the default preset is flat.
    EXPECT_EQ(ReadEqualizerGains(VELMO_SOURCE_DIR "/data/effect.dat", 0),
              std::vector<EqGains>{EqGains{}});
    for (const EqPreset& p : menu) {
        const std::vector<EqGains> gains =
            ReadEqualizerGains(VELMO_SOURCE_DIR "/data/effect.dat", p.id);
        // Exactly one preset per id, so the ids in the shipped file do not repeat.
        ASSERT_EQ(gains.size(), 1u) << p.name;
        for (int g : gains[0])
            EXPECT_LE(std::abs(g), 12) << p.name;
    }
}

// A hundred thousand presets used to take ten seconds at start: only the first ones count,
// for the menu and for the gains alike.
TEST(EqualizerPresets, OnlyTheFirstPresetsCount) {
    // As an int, to compare with the ids in the file.
    const int max = static_cast<int>(kMaxEqualizerPresets);
    std::string text;
    for (int id = 0; id < 100000; ++id)
        text += "<eq id=\"" + std::to_string(id) + "\" name=\"p\"" + kTen + "/>\n";
    test::TempDir dir;
    dir.write("effect.dat", text);
    const std::vector<EqPreset> menu = ReadEqualizerMenu(dir.file("effect.dat"));
    ASSERT_EQ(menu.size(), kMaxEqualizerPresets);
    EXPECT_EQ(menu.back().id, max - 1);
    EXPECT_EQ(ReadEqualizerGains(dir.file("effect.dat"), max - 1).size(), 1u);
    // Id `max` is past the limit, so it finds nothing even though it is in the file.
    EXPECT_TRUE(ReadEqualizerGains(dir.file("effect.dat"), max).empty());
    EXPECT_TRUE(ReadEqualizerGains(dir.file("effect.dat"), 99999).empty());
}

// An effect.dat that is a folder used to abort the program at the equalizer menu.
TEST(EqualizerPresets, AFileThatCannotBeReadGivesNoPresets) {
    test::TempDir dir;
    // A folder where the file should be, so the path exists but cannot be read as a file.
    ASSERT_EQ(::mkdir(dir.file("effect.dat").c_str(), 0755), 0);
    EXPECT_TRUE(ReadEqualizerMenu(dir.file("effect.dat")).empty());
    EXPECT_TRUE(ReadEqualizerGains(dir.file("effect.dat"), 0).empty());
    EXPECT_TRUE(ReadEqualizerMenu(dir.file("missing.dat")).empty());
}
