// Cue sheets as rippers write them (encodings, quoting, spacing, pregaps, several files)
// and the playlist entries they make: titles, performers, where each track starts and
// ends, and lengths; and cue entries kept in the playlist file.

#include <gtest/gtest.h>

#include "PlaylistTestSupport.h"
#include "core/base/Text.h"
#include "core/playlist/CueEntries.h"
#include "core/playlist/CueSheet.h"
#include "core/playlist/PlaylistFile.h"
#include "core/playlist/TDKPlist.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {

constexpr double kSecondsPerDay = 86400;

// An album of three tracks as a ripper writes it: CR LF, the album's performer, a pregap
// before the second track and a performer of its own on the third.
const char kAlbum[] =
    "REM GENRE Pop\r\n"
    "REM DATE 2003\r\n"
    "PERFORMER \"周杰伦\"\r\n"
    "TITLE \"叶惠美\"\r\n"
    "FILE \"叶惠美.wav\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    TITLE \"以父之名\"\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"懦夫\"\r\n"
    "    INDEX 00 05:39:20\r\n"
    "    INDEX 01 05:41:30\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    TITLE \"晴天\"\r\n"
    "    PERFORMER \"周杰伦 & 朋友\"\r\n"
    "    INDEX 01 09:17:00\r\n";

double Frames(int minutes, int seconds, int frames) {
    return minutes * 60.0 + seconds + frames / 75.0;
}

}  // namespace

TEST(CueSheet, TextInEveryEncodingReadsAlike) {
    const std::string utf8 = kAlbum;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8},
        {"GB18030 (GBK)", Utf8ToGb18030(utf8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CueSheet sheet = ParseCueSheetBytes(c.bytes);
        EXPECT_EQ(sheet.title, "叶惠美");
        EXPECT_EQ(sheet.performer, "周杰伦");
        ASSERT_EQ(sheet.tracks.size(), 3u);
        EXPECT_EQ(sheet.tracks[0].title, "以父之名");
        EXPECT_EQ(sheet.tracks[0].file, "叶惠美.wav");
        EXPECT_EQ(sheet.tracks[1].title, "懦夫");
        EXPECT_DOUBLE_EQ(sheet.tracks[1].pregap, Frames(5, 39, 20));
        EXPECT_DOUBLE_EQ(sheet.tracks[1].start, Frames(5, 41, 30));
        EXPECT_EQ(sheet.tracks[2].performer, "周杰伦 & 朋友");
    }
}

TEST(CueSheet, QuotesSpacingAndOddLinesAreReadAsMeant) {
    const CueSheet sheet = ParseCueSheet(
        "title   Untitled album\n"                // keywords in any case, unquoted
        "FILE my album.flac WAVE\n"               // an unquoted name with blanks
        "\tTRACK 1 AUDIO\n"                       // tabs, a one-digit number
        "\t\tTITLE \"Say \"Hello\" again\"   \n"  // quotes inside, blanks after
        "\t\tINDEX   01    00:00:00\n"            // blanks between the fields
        "  TRACK 02 MODE1/2352\n"                 // a data track: no sound
        "    INDEX 01 01:00:00\n"
        "  TRACK 03 AUDIO\n"  // no INDEX 01: left out
        "    INDEX 00 02:00:00\n"
        "  TRACK 04 AUDIO\n"
        "    TITLE \"No closing quote\n"
        "    INDEX 01 120:05:74\n"  // minutes past 99, the last frame
        "  TRACK 05 AUDIO\n"
        "    INDEX 01 00:61:00\n"  // no such time: left out
        "GARBAGE LINE\n"
        "FILE \"second.wav\" WAVE\n"
        "  TRACK 06 AUDIO\n"
        "    INDEX 01 00:00:00");  // no line end at the end
    EXPECT_EQ(sheet.title, "Untitled album");
    ASSERT_EQ(sheet.tracks.size(), 3u);
    EXPECT_EQ(sheet.tracks[0].number, 1);
    EXPECT_EQ(sheet.tracks[0].title, "Say \"Hello\" again");
    EXPECT_EQ(sheet.tracks[0].file, "my album.flac");
    EXPECT_EQ(sheet.tracks[1].number, 4);
    EXPECT_EQ(sheet.tracks[1].title, "No closing quote");
    EXPECT_DOUBLE_EQ(sheet.tracks[1].start, Frames(120, 5, 74));
    EXPECT_EQ(sheet.tracks[2].number, 6);
    EXPECT_EQ(sheet.tracks[2].file, "second.wav");
}

TEST(CueSheet, TimesReadAsMinutesSecondsAndFrames) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"00:00:00", 0.0},
        {"01:02:03", 62.04},
        {"99:59:74", Frames(99, 59, 74)},
        {"00:60:00", {}},
        {"00:00:75", {}},
        {"1:2", {}},
        {"aa:00:00", {}},
        {"", {}},
        {"-1:00:00", {}},
        {"00:00:00:00", {}},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = ParseCueTime(c.text);
        ASSERT_EQ(got.has_value(), c.seconds.has_value()) << c.text;
        if (got) {
            EXPECT_NEAR(*got, *c.seconds, 1e-9) << c.text;
        }
    }
}

TEST(CueEntries, EachTrackIsItsPartOfTheFileWithItsOwnNames) {
    const CueSheet sheet = ParseCueSheet(kAlbum);
    const std::string file = "叶惠美.wav";
    // The file's tags, which the sheet's names take precedence over; 12 minutes long.
    const TTags tags{"Whole album", "Tag artist", "Tag album", 720 / kSecondsPerDay};
    const std::vector<TCueEntry> entries =
        CueEntriesForFile(sheet, &file, "/music/叶惠美.flac", tags);
    ASSERT_EQ(entries.size(), 3u);
    struct Expected {
        const char* title;
        const char* artist;
        double start, end, seconds;
    } expected[] = {
        // The pregap of track 2 is heard at the end of track 1: INDEX 01 to INDEX 01.
        {"以父之名", "周杰伦", 0, Frames(5, 41, 30), Frames(5, 41, 30)},
        {"懦夫", "周杰伦", Frames(5, 41, 30), Frames(9, 17, 0),
         Frames(9, 17, 0) - Frames(5, 41, 30)},
        // The last track plays to the end of the file; its length comes from the file's.
        {"晴天", "周杰伦 & 朋友", Frames(9, 17, 0), -1, 720 - Frames(9, 17, 0)},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].path, "/music/叶惠美.flac");
        EXPECT_EQ(entries[i].track, static_cast<int>(i) + 1);
        EXPECT_EQ(entries[i].title, expected[i].title);
        EXPECT_EQ(entries[i].artist, expected[i].artist);
        EXPECT_DOUBLE_EQ(entries[i].start, expected[i].start);
        EXPECT_DOUBLE_EQ(entries[i].end, expected[i].end);
        EXPECT_NEAR(entries[i].seconds, expected[i].seconds, 1e-3);
    }
    // Another FILE of the sheet gives nothing here.
    const std::string other = "other.wav";
    EXPECT_TRUE(CueEntriesForFile(sheet, &other, "/music/other.wav", tags).empty());
}

TEST(CueEntries, WhatTheSheetLeavesOutComesFromTheFile) {
    // No titles, no performers, tracks in the wrong order.
    CueSheet sheet;
    sheet.tracks = {{1, "", "", "a.wav", 0, -1},
                    {2, "", "", "a.wav", 100, -1},
                    {3, "Back in time", "", "a.wav", 50, -1},
                    {4, "", "", "a.wav", 200, -1}};
    struct Case {
        const char* name;
        TTags tags;
        const char* title;
        const char* artist;
    } cases[] = {
        {"tagged file", {"Album title", "Album artist", "", 0}, "Album title (01)", "Album artist"},
        {"untagged file", {}, "碟片 (01)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TCueEntry> entries =
            CueEntriesForFile(sheet, nullptr, "/m/碟片.ape", c.tags);
        // The track that starts before the one ahead of it is the sheet's mistake.
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].title, c.title);
        EXPECT_EQ(entries[0].artist, c.artist);
        EXPECT_EQ(entries[2].track, 4);
        EXPECT_DOUBLE_EQ(entries[1].end, 200);
        // A file of unknown length: the last track's length is not known either.
        EXPECT_EQ(entries[2].seconds, 0);
    }
}

TEST(CueEntries, AnEntryIsMadeFromATrack) {
    test::CountingOwner owner;
    TDDPlaylistItems items(owner);
    TDDPlaylistItem& item = items.Add();
    ApplyCueEntry(item, {"/m/a.flac", "懦夫", "周杰伦", 2, 341.4, 557, 215.6});
    EXPECT_EQ(item.FileName, "/m/a.flac");
    EXPECT_EQ(item.Caption, "懦夫 - 周杰伦");
    EXPECT_TRUE(item.IsCueTrack());
    EXPECT_EQ(item.CueTrack, 2);
    EXPECT_DOUBLE_EQ(item.CueStart, 341.4);
    EXPECT_DOUBLE_EQ(item.CueEnd, 557);
    EXPECT_DOUBLE_EQ(item.LongTime, 215.6 / kSecondsPerDay);
    // Copies (a sort, a drag) carry the track along.
    TDDPlaylistItem copy(item);
    EXPECT_EQ(copy.CueTrack, 2);
    EXPECT_DOUBLE_EQ(copy.CueStart, 341.4);
}

TEST(CueEntries, TracksSurviveThePlaylistFileAndOldReadersSeeWholeEntries) {
    test::TempDir dir;
    const std::string path = dir.file("Default.pls");
    test::CountingOwner owner;
    TDDPlaylistItems items(owner);
    {
        TPlaylistUpdate update(items);
        ApplyCueEntry(items.Add(), {"/m/专辑.flac", "第一首", "歌手", 1, 0, 1.0 / 3, 1.0 / 3});
        ApplyCueEntry(items.Add(), {"/m/专辑.flac", "第二首 & \"引号\"", "", 2, 1.0 / 3, -1, 200});
        TDDPlaylistItem& plain = items.Add();
        plain.FileName = "/m/plain.mp3";
        plain.Title = "plain";
        plain.Caption = MakeCaption("plain", "");
    }
    ASSERT_TRUE(WritePlaylist(path, items));

    TDDPlaylistItems back(owner);
    ASSERT_EQ(ReadPlaylist(path, back).added, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TDDPlaylistItem& a = *items.Items(i);
        const TDDPlaylistItem& b = *back.Items(i);
        EXPECT_EQ(b.FileName, a.FileName);
        EXPECT_EQ(b.Title, a.Title);
        EXPECT_EQ(b.Caption, a.Caption);
        EXPECT_EQ(b.CueTrack, a.CueTrack);
        EXPECT_EQ(b.CueStart, a.CueStart);  // exactly: the joint of two tracks must meet
        EXPECT_EQ(b.CueEnd, a.CueEnd);
        EXPECT_DOUBLE_EQ(b.LongTime, a.LongTime);
    }
    EXPECT_FALSE(back.Items(2)->IsCueTrack());

    // A reader that knows nothing of tracks finds the usual five attributes first, with
    // the track's file, title and length: an entry it can play (the whole file).
    const std::string text = Gb18030ToUtf8(dir.read("Default.pls"));
    EXPECT_NE(text.find("<LIST Path=\"/m/专辑.flac\" Title=\"第一首\" Artist=\"歌手\" Url=\"0\" "
                        "Ltime=\"3.858024691358025e-06\" CueTrack=\"1\" CueStart=\"0\" "
                        "CueEnd=\"0.3333333333333333\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<LIST Path=\"/m/plain.mp3\" Title=\"plain\" Artist=\"\" Url=\"0\" "
                        "Ltime=\"0\"/>"),
              std::string::npos);
}

TEST(CueEntries, TrackAttributesThatDoNotReadLeaveAWholeFile) {
    test::TempDir dir;
    const char* cases[] = {
        "CueTrack=\"x\" CueStart=\"1\"",  "CueTrack=\"0\" CueStart=\"1\"",   "CueTrack=\"2\"",
        "CueTrack=\"2\" CueStart=\"-1\"", "CueTrack=\"2\" CueStart=\"nan\"",
    };
    for (const char* attributes : cases) {
        SCOPED_TRACE(attributes);
        dir.write("p.pls", std::string("<?xml version=\"1.0\"?><DefaultList><PlayerList>"
                                       "<LIST Path=\"/a.flac\" Title=\"t\" Artist=\"\" Url=\"0\" "
                                       "Ltime=\"0\" ") +
                               attributes + "/></PlayerList></DefaultList>");
        test::CountingOwner owner;
        TDDPlaylistItems items(owner);
        const TPlaylistReadResult result = ReadPlaylist(dir.file("p.pls"), items);
        ASSERT_EQ(result.added, 1);
        EXPECT_FALSE(result.damaged);
        EXPECT_FALSE(items.Items(0)->IsCueTrack());
    }
    // An end before the start reads as "to the end of the file".
    dir.write("p.pls",
              "<?xml version=\"1.0\"?><DefaultList><PlayerList>"
              "<LIST Path=\"/a.flac\" Title=\"t\" Artist=\"\" Url=\"0\" Ltime=\"0\" "
              "CueTrack=\"3\" CueStart=\"10\" CueEnd=\"5\"/></PlayerList></DefaultList>");
    test::CountingOwner owner;
    TDDPlaylistItems items(owner);
    ReadPlaylist(dir.file("p.pls"), items);
    EXPECT_EQ(items.Items(0)->CueTrack, 3);
    EXPECT_EQ(items.Items(0)->CueEnd, -1);
}
