// The pure rules of lyric finding: how alike two names are, what a lyric file is called
// and where it is looked for, how a lyric file is read and saved, and which file of the
// lyric folder is taken.

#include <gtest/gtest.h>

#include "core/base/Text.h"
#include "core/lyricservice/FolderSearch.h"
#include "core/lyricservice/LyricFiles.h"
#include "core/lyricservice/Similarity.h"
#include "support/TempDir.h"

namespace velmo {
namespace {

TEST(Similarity, ScoresTheSharedBytesOfTheLongerText) {
    struct Case {
        const char* a;
        const char* b;
        int score;
    } cases[] = {
        {"abc", "abc", 100},
        {"abc", "abd", 66},
        {"pat", "bad", 100},  // sound-alike letters
        {"abcd", "dcba", 25},
        {"ab", "ba", 0},
        {"", "abc", 0},
        {"abc", "", 0},
        {"ABC", "abc", 100},                              // case is ignored
        {"song title  artist", "song title artist", 94},  // one byte more, one missed
        {"song title artist", "song title  artist", 94},  // the longer text leads either way
        {"月亮代表", "月亮代表", 100},                    // multi-byte text compares by bytes
        {"x", "xxxxxxxxxx", 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Similarity(c.a, c.b), c.score) << c.a << " / " << c.b;
}

TEST(LyricFileName, DropsForbiddenCharactersAndCutsOnACharacterBoundary) {
    EXPECT_EQ(LyricFileName("a:b", "c?d"), "ab cd.lrc");
    EXPECT_EQ(LyricFileName("<\"*|>", "/\\"), " .lrc");
    // 40 three-byte characters: a cut at 100 bytes keeps 33 whole ones (99 bytes).
    std::string title;
    for (int i = 0; i < 40; ++i)
        title += "歌";
    const std::string cut = LyricFileName(title, "x", kLyricNameCut);
    EXPECT_EQ(cut.size(), 99u + 4u);
    EXPECT_TRUE(IsValidUtf8(cut));
    EXPECT_EQ(LyricFileName(title, "x").size(), 120u + 2u + 4u);  // the dialog keeps it whole
}

TEST(SiblingLyricPaths, ReplacedExtensionFirstThenTheFourCharacterForm) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SiblingLyricPaths("/m/song.mp3"), V{"/m/song.lrc"});
    EXPECT_EQ(SiblingLyricPaths("/m/a.flac"), (V{"/m/a.lrc", "/m/a..lrc"}));
    EXPECT_EQ(SiblingLyricPaths("/m/b.ogg"), V{"/m/b.lrc"});
    EXPECT_EQ(SiblingLyricPaths("http://host/s.mp3"), V{});
}

TEST(LyricFiles, ReadsUtf8AndGb18030InLineListForm) {
    test::TempDir dir;
    const std::string text = "[00:01.00]月亮\n[00:02.00]星星\r[00:03.00]云";
    dir.write("utf8.lrc", "\xEF\xBB\xBF" + text);
    dir.write("gb.lrc", Utf8ToGb18030(text));
    const std::string expected = "[00:01.00]月亮\r\n[00:02.00]星星\r\n[00:03.00]云\r\n";
    EXPECT_EQ(ReadLyricFile(dir.file("utf8.lrc")), expected);
    EXPECT_EQ(ReadLyricFile(dir.file("gb.lrc")), expected);
    EXPECT_EQ(ReadLyricFile(dir.file("missing.lrc")), std::nullopt);
    EXPECT_EQ(LyricLineList(""), "");
    EXPECT_EQ(LyricLineList("a\r\n\r\nb\n"), "a\r\n\r\nb\r\n");
}

TEST(LyricFiles, SavingWritesCrLfAndNeverEmptiesAKeptLyric) {
    test::TempDir dir;
    EXPECT_EQ(SaveLyricFile(dir.path(), "t a.lrc", "[00:01.00]x\n[00:02.00]y"), LyricSave::Written);
    EXPECT_EQ(dir.read("t a.lrc"), "[00:01.00]x\r\n[00:02.00]y\r\n");

    // Nothing found: a file with a lyric stays as it is ...
    EXPECT_EQ(SaveLyricFile(dir.path(), "t a.lrc", ""), LyricSave::KeptExisting);
    EXPECT_EQ(SaveLyricFile(dir.path(), "t a.lrc", " \r\n"), LyricSave::KeptExisting);
    EXPECT_EQ(dir.read("t a.lrc"), "[00:01.00]x\r\n[00:02.00]y\r\n");
    // ... while a new or empty one may record that there is none.
    EXPECT_EQ(SaveLyricFile(dir.path(), "none.lrc", ""), LyricSave::Written);
    EXPECT_EQ(dir.read("none.lrc"), "");

    EXPECT_EQ(SaveLyricFile(dir.path() + "gone/", "x.lrc", "text"), LyricSave::NoFolder);
}

TEST(FolderSearch, FirstPerfectNameElseTheLastCloseOne) {
    using V = std::vector<std::string>;
    // Two spaces score 94 against "song title artist": not taken.
    EXPECT_EQ(PickFolderLyric(V{"song title  artist.lrc"}, "Song Title", "Artist"), "");

    // One byte more in a 36-byte name scores 97: several such names, the last one wins ...
    const std::string title = "a much longer song title", artist = "the singer";
    EXPECT_EQ(PickFolderLyric(V{"a much longer song title the singer1.lrc", "unrelated.lrc",
                                "a much longer song title the singer2.lrc", "other.lrc"},
                              title, artist),
              "a much longer song title the singer2.lrc");
    // ... unless one scores 100 (letter case aside), which also ends the walk.
    EXPECT_EQ(PickFolderLyric(V{"a much longer song title the singer1.lrc",
                                "A Much Longer Song Title The Singer.lrc",
                                "a much longer song title the singer2.lrc"},
                              title, artist),
              "A Much Longer Song Title The Singer.lrc");
}

TEST(FolderSearch, FindsTheFileOnDiskAndToleratesAMissingFolder) {
    test::TempDir dir;
    dir.write("歌名 歌手.lrc", "x");
    dir.write("歌名 歌手.txt", "x");
    EXPECT_EQ(FindFolderLyric(dir.path(), "歌名", "歌手"), dir.file("歌名 歌手.lrc"));
    EXPECT_EQ(ListLyricFiles(dir.path()).size(), 1u);
    EXPECT_EQ(FindFolderLyric(dir.path() + "missing/", "歌名", "歌手"), "");
}

}  // namespace
}  // namespace velmo
