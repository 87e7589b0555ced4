// What an added path becomes: a cue sheet's tracks (its audio file found as written, by
// another extension, or missing), a file keeping a sheet inside, a plain file; how the
// list takes them in; and folders that hold an album twice (its sheet and its file).

#include <gtest/gtest.h>

#include "core/base/Text.h"
#include "core/player/AddedFile.h"
#include "core/player/DroppedFiles.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {

constexpr const char* kFilter = "所有音乐|*.mp3;*.wav;*.flac;*.ape;*.cue";

const char kSheet[] =
    "PERFORMER \"歌手\"\n"
    "FILE \"album.wav\" WAVE\n"
    "  TRACK 01 AUDIO\n    TITLE \"一\"\n    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n    TITLE \"二\"\n    INDEX 01 01:00:00\n";

// Tags of 3 minutes for every file, and which files were read.
struct Reader {
    std::vector<std::string> read;
    FileExtras extras;
    AddedFileTagReader function() {
        return [this](const std::string& path, FileExtras* wanted) {
            read.push_back(path);
            if (wanted)
                *wanted = extras;
            return TTags{"", "", "", 180 / 86400.0};
        };
    }
};

std::vector<std::string> Titles(const TAddedFile& file) {
    std::vector<std::string> titles;
    for (const TCueEntry& e : file.tracks)
        titles.push_back(e.title);
    return titles;
}

}  // namespace

TEST(AddedFile, ASheetFindsItsAudioFile) {
    struct Case {
        const char* name;
        const char* sheet;               // written as "album.cue"
        std::vector<const char*> files;  // audio files beside it
        const char* played;              // the file the tracks play, "" none
    } cases[] = {
        {"as written", kSheet, {"album.wav", "album.flac"}, "album.wav"},
        {"encoded again", kSheet, {"album.flac"}, "album.flac"},
        {"another case", kSheet, {"ALBUM.ape"}, "ALBUM.ape"},
        {"the sheet's own name", kSheet, {"other.mp3", "album.flac.bak"}, ""},
        {"a Windows path",
         "FILE \"D:\\rips\\album.wav\" WAVE\n  TRACK 01 AUDIO\n"
         "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n",
         {"album.wav"},
         "album.wav"},
        {"missing", kSheet, {"album.txt"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        dir.write("album.cue", c.sheet);
        for (const char* f : c.files)
            dir.write(f, "x");
        Reader reader;
        const TAddedFile added = ReadAddedFile(dir.file("album.cue"), reader.function(), kFilter);
        EXPECT_TRUE(added.sheet);
        if (*c.played == 0) {
            EXPECT_TRUE(added.tracks.empty());
            EXPECT_NE(added.notice.find("找不到 album.cue 所指的音频文件：album.wav"),
                      std::string::npos)
                << added.notice;
            continue;
        }
        ASSERT_EQ(added.tracks.size(), 2u);
        EXPECT_EQ(added.tracks[0].path, dir.file(c.played));
        EXPECT_EQ(reader.read, std::vector<std::string>{dir.file(c.played)});
        EXPECT_TRUE(added.notice.empty());
    }
}

TEST(AddedFile, TheSheetsOwnNameIsTheLastResort) {
    test::TempDir dir;
    // The sheet names a file that went, but the rip lies beside it under the sheet's name.
    dir.write("Disc.cue", kSheet);
    dir.write("Disc.flac", "x");
    Reader reader;
    const TAddedFile added = ReadAddedFile(dir.file("Disc.cue"), reader.function(), kFilter);
    ASSERT_EQ(added.tracks.size(), 2u);
    EXPECT_EQ(added.tracks[1].path, dir.file("Disc.flac"));
    EXPECT_EQ(Titles(added), (std::vector<std::string>{"一", "二"}));
    EXPECT_EQ(added.tracks[1].artist, "歌手");
    EXPECT_DOUBLE_EQ(added.tracks[1].seconds, 120);
}

TEST(AddedFile, SheetsThatGiveNothingSayWhy) {
    test::TempDir dir;
    dir.write("empty.cue", "REM nothing here\n");
    dir.write("big.cue", std::string(kMaxCueSheetBytes + 1, 'x'));
    Reader reader;
    struct Case {
        const char* name;
        const char* notice;
    } cases[] = {
        {"empty.cue", "empty.cue 中没有可以播放的音轨"},
        {"big.cue", "big.cue 太大，不是 CUE 文件"},
        {"gone.cue", "gone.cue"},
    };
    for (const Case& c : cases) {
        const TAddedFile added = ReadAddedFile(dir.file(c.name), reader.function(), kFilter);
        EXPECT_TRUE(added.sheet) << c.name;
        EXPECT_TRUE(added.tracks.empty()) << c.name;
        EXPECT_NE(added.notice.find(c.notice), std::string::npos) << added.notice;
    }
    EXPECT_TRUE(reader.read.empty());
}

TEST(AddedFile, AFileKeepingASheetStandsForItsTracks) {
    Reader reader;
    // A CUESHEET tag's text (its FILE line names whatever the ripper had: not looked at).
    reader.extras.cueSheet = kSheet;
    TAddedFile added = ReadAddedFile("/m/rip.flac", reader.function(), kFilter);
    EXPECT_TRUE(added.sheet);
    EXPECT_EQ(Titles(added), (std::vector<std::string>{"一", "二"}));
    EXPECT_EQ(added.tracks[0].path, "/m/rip.flac");
    // A FLAC CUESHEET block: sample offsets, no names (the file's name stands in).
    reader.extras = FileExtras();
    reader.extras.sampleRate = 44100;
    reader.extras.cueBlock = {{1, 0}, {2, 44100 * 90}, {3, 44100 * 150}};
    added = ReadAddedFile("/m/rip.flac", reader.function(), kFilter);
    EXPECT_EQ(Titles(added), (std::vector<std::string>{"rip (01)", "rip (02)", "rip (03)"}));
    EXPECT_DOUBLE_EQ(added.tracks[1].start, 90);
    EXPECT_DOUBLE_EQ(added.tracks[1].end, 150);
    EXPECT_DOUBLE_EQ(added.tracks[2].seconds, 30);
    // One track is the file itself; and a format that keeps no sheets is not asked.
    reader.extras.cueBlock.resize(1);
    EXPECT_FALSE(ReadAddedFile("/m/rip.flac", reader.function(), kFilter).sheet);
    reader.read.clear();
    EXPECT_FALSE(ReadAddedFile("/m/a.mp3", reader.function(), kFilter).sheet);
}

TEST(AddedFile, TheListTakesTheTracksInTheEntrysPlace) {
    TPlainPlaylistOwner owner;
    TDDPlaylistItems items(owner);
    for (const char* name : {"a", "sheet", "b", "c"}) {
        TDDPlaylistItem& e = items.Add();
        e.FileName = std::string("/m/") + name;
        e.Caption = name;
    }
    const TPlaylistItemId sheetId = items.Items(1)->Id();
    owner.Fields.CurrentItem = 2;  // "b" plays
    owner.Fields.SelectedIndex = 1;
    TAddedFile file;
    file.sheet = true;
    file.tracks = {{"/m/rip.flac", "一", "", 1, 0, 60, 60},
                   {"/m/rip.flac", "二", "", 2, 60, 120, 60},
                   {"/m/rip.flac", "三", "", 3, 120, -1, 30}};
    const TAppliedFile applied = ApplyAddedFile(items, sheetId, "/m/sheet", file, false);
    EXPECT_TRUE(applied.expanded);
    EXPECT_EQ(applied.index, 1);
    EXPECT_EQ(applied.count, 3);
    ASSERT_EQ(items.Count(), 6);
    EXPECT_EQ(items.Items(1)->Id(), sheetId);  // the first track is the entry
    EXPECT_EQ(items.Items(3)->Caption, "三 - ");
    EXPECT_EQ(owner.Fields.CurrentItem, 4) << "still on b";
    EXPECT_EQ(owner.Fields.SelectedIndex, 1);
    // A sheet that gave nothing takes its entry away; the marks after it move back.
    owner.Fields.CurrentItem = 5;
    const TAppliedFile gone =
        ApplyAddedFile(items, items.Items(0)->Id(), "/m/a", TAddedFile{{}, true, {}, ""}, false);
    EXPECT_EQ(gone.index, -1);
    EXPECT_EQ(items.Count(), 5);
    EXPECT_EQ(owner.Fields.CurrentItem, 4);
    EXPECT_EQ(owner.Fields.SelectedIndex, 0);
    // A plain file just takes its tags; an entry removed meanwhile is left alone.
    TAddedFile plain;
    plain.tags = TTags{"Title", "Artist", "", 0.001};
    EXPECT_EQ(ApplyAddedFile(items, items.Items(4)->Id(), "/m/c", plain, false).count, 1);
    EXPECT_EQ(items.Items(4)->Caption, "Title - Artist");
    EXPECT_EQ(ApplyAddedFile(items, 999999, "/m/x", plain, false).index, -1);
}

TEST(AddedFile, AFolderBringsAnAlbumOnceAsItsSheetsTracks) {
    test::TempDir dir;
    dir.write("album.cue", kSheet);
    dir.write("album.flac", "x");  // the sheet's file, encoded again
    dir.write("single.mp3", "x");
    dir.write("other.wav", "x");
    const std::vector<std::string> files = AudioFilesInFolder(dir.path(), kFilter);
    EXPECT_EQ(files, (std::vector<std::string>{dir.file("album.cue"), dir.file("other.wav"),
                                               dir.file("single.mp3")}));
    EXPECT_TRUE(MayHoldCueSheet("/a/b.FLAC"));
    EXPECT_TRUE(MayHoldCueSheet("/a/b.cue"));
    EXPECT_FALSE(MayHoldCueSheet("/a/b.mp3"));
}
