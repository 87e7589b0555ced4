/*
 * Checks reading and writing the playlist XML file, and the TDKPlist document beneath it. The
 * fixture fills a TDDPlaylistItems inside one update, calls WritePlaylist or ReadPlaylist on a
 * file in a temporary folder, and compares the exact bytes on disk. Reading reports added and
 * unreadable counts, a damaged flag and an error text. Writing returns a result that tests true on
 * success and names any file the old damaged contents were moved to. The cases cover keeping
 * foreign parts of an existing file, escaping and encoding, file names that are not UTF-8, and
 * paths that cannot be written or are not regular files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "PlaylistTestSupport.h"
#include "core/base/Files.h"
#include "core/playlist/PathBytes.h"
#include "core/playlist/PlaylistFile.h"
#include "core/playlist/TDKPlist.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {

// Every file written starts with this declaration, so each expected text is built on it.
const char kHeader[] = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n";

struct Entry {
    std::string fileName, title, artist;
    bool isUrl;
    double length;
};

// Each test gets a fresh folder, a playlist path inside it, and an empty list whose owner counts
// notifications.
class PlaylistFile : public testing::Test {
  protected:
    test::TempDir dir;
    std::string path = dir.file("Default.pls");
    test::CountingOwner owner;
    TDDPlaylistItems items{owner};

    // Adding inside one TPlaylistUpdate notifies the owner once for the whole batch. The caption
    // is made the same way the entry code makes it, so loaded entries can be compared with it.
    void Fill(const std::vector<Entry>& entries) {
        TPlaylistUpdate update(items);
        for (const Entry& e : entries) {
            TDDPlaylistItem& item = items.Add();
            item.FileName = e.fileName;
            item.Title = e.title;
            item.Artist = e.artist;
            item.Caption = MakeCaption(e.title, e.artist);
            item.ISURL = e.isUrl;
            item.LongTime = e.length;
        }
    }

    // Files in the folder besides the playlist itself.
    std::vector<std::string> OtherFiles() const {
        std::vector<std::string> names;
        for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
            if (f.path().filename() != "Default.pls")
                names.push_back(f.path().filename().string());
        }
        return names;
    }
};

TEST_F(PlaylistFile, WritesTheListElementsWithTheirAttributesInOrder) {
    // The second path holds an ampersand, which must come out as &amp; in the attribute. Alum is
    // set to show it is not written: each LIST carries only Path, Title, Artist, Url (as 0 or 1)
    // and Ltime, indented two spaces per level.
    Fill({{"/m/a.mp3", "A", "B", false, 0.5}, {"http://h/s?a=1&b=2", "S", "", true, 0}});
    items.Items(0)->Alum = "not stored";
    ASSERT_TRUE(WritePlaylist(path, items));
    EXPECT_EQ(dir.read("Default.pls"),
              std::string(kHeader) +
                  "<DefaultList>\n"
                  "  <PlayerList>\n"
                  "    <LIST Path=\"/m/a.mp3\" Title=\"A\" Artist=\"B\" Url=\"0\" Ltime=\"0.5\"/>\n"
                  "    <LIST Path=\"http://h/s?a=1&amp;b=2\" Title=\"S\" Artist=\"\" Url=\"1\" "
                  "Ltime=\"0\"/>\n"
                  "  </PlayerList>\n"
                  "</DefaultList>\n");
}

TEST_F(PlaylistFile, ChineseTextAndMarkupCharactersSurviveASaveAndALoad) {
    const std::string title = "\xE6\x9C\x88\xE4\xBA\xAE \"<\xE4\xBB\xA3\xE8\xA1\xA8>\" & 'x'";
    const std::string artist = "\xE9\x82\x93\xE4\xB8\xBD\xE5\x90\x9B & <Band> \xF0\x9F\x8E\xB5";
    const std::string file = "/\xE9\x9F\xB3\xE4\xB9\x90/a&b <c> \"d\".mp3";
    // This is 247 seconds as a fraction of a day. The exact double comparison after loading shows
    // that the Ltime text keeps enough digits to read back the same value, as it does for 1/3.
    const double length = 247.0 / 86400;
    Fill({{file, title, artist, false, length},
          {"http://x/\xE6\xAD\x8C", "tab\there", "", true, 1.0 / 3}});
    ASSERT_TRUE(WritePlaylist(path, items));
    // The file is declared GB2312, so the title's first characters must appear as the GB2312 bytes
    // searched for here, not as UTF-8.
    EXPECT_NE(dir.read("Default.pls").find("\xD4\xC2\xC1\xC1"), std::string::npos)
        << "月亮 is stored as GB2312 bytes";

    test::CountingOwner owner2;
    TDDPlaylistItems loaded(owner2);
    // The count is reset after construction so that only the read's notifications are counted.
    owner2.changes = 0;
    const TPlaylistReadResult r = ReadPlaylist(path, loaded);
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(owner2.changes, 1) << "entries arrive inside one update";
    ASSERT_EQ(loaded.Count(), 2);
    const TDDPlaylistItem& a = *loaded.Items(0);
    EXPECT_EQ(a.FileName, file);
    EXPECT_EQ(a.Title, title);
    EXPECT_EQ(a.Artist, artist);
    // Captions are not stored in the file; reading rebuilds them from title and artist.
    EXPECT_EQ(a.Caption, title + " - " + artist);
    EXPECT_EQ(a.LongTime, length);
    EXPECT_FALSE(a.ISURL);
    const TDDPlaylistItem& b = *loaded.Items(1);
    EXPECT_EQ(b.Title, "tab\there");
    EXPECT_EQ(b.Caption, "tab\there - ") << "an empty artist leaves the caption ending in \" - \"";
    EXPECT_EQ(b.LongTime, 1.0 / 3);
    EXPECT_TRUE(b.ISURL);
}

TEST_F(PlaylistFile, EverySaveReplacesAllEntries) {
    Fill({{"/a", "a", "", false, 0}, {"/b", "b", "", false, 0}});
    ASSERT_TRUE(WritePlaylist(path, items));
    // Saving the same list twice gives the same bytes, so nothing piles up from one save to the
    // next.
    const std::string once = dir.read("Default.pls");
    ASSERT_TRUE(WritePlaylist(path, items));
    EXPECT_EQ(dir.read("Default.pls"), once);

    items.Clear();
    ASSERT_TRUE(WritePlaylist(path, items));
    // Once a PlayerList exists, an empty list leaves it as an empty element rather than removing
    // it.
    EXPECT_EQ(dir.read("Default.pls"),
              std::string(kHeader) + "<DefaultList>\n  <PlayerList/>\n</DefaultList>\n");
    // Writing goes through a temporary file beside the playlist, and that file must be gone after
    // each save.
    EXPECT_TRUE(OtherFiles().empty()) << "no temporary or kept-aside files";
}

TEST_F(PlaylistFile, EmptyPlaylistInANewFileIsOnlyTheRoot) {
    // With no file and no entries, the document written holds the root alone, with no PlayerList.
    ASSERT_TRUE(WritePlaylist(path, items));
    EXPECT_EQ(dir.read("Default.pls"), std::string(kHeader) + "<DefaultList/>\n");
}

TEST_F(PlaylistFile, MissingFileGivesAnEmptyPlaylistAndIsNotCreatedByReading) {
    // A missing file is not damage: nothing is added, no error is set, and the read does not
    // create the file.
    const TPlaylistReadResult r = ReadPlaylist(path, items);
    EXPECT_EQ(r.added, 0);
    EXPECT_FALSE(r.damaged);
    EXPECT_TRUE(r.error.empty());
    EXPECT_FALSE(FileExists(path));
}

TEST_F(PlaylistFile, AnExistingRootAndItsOtherContentAreKept) {
    // The root is named Mine rather than DefaultList and holds an element the player does not
    // know. The first entry lacks Path, Title and Artist and gives Url as True. The second entry
    // is not named LIST.
    dir.write("Default.pls",
              "<?xml version=\"1.0\"?><Mine><Keep a=\"1\"/><PlayerList><LIST Ltime=\"0\" "
              "Url=\"True\"/><Odd Path=\"/o\" Ltime=\"2\"/></PlayerList></Mine>");
    const TPlaylistReadResult r = ReadPlaylist(path, items);
    EXPECT_FALSE(r.damaged);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Items(0)->FileName, "") << "missing attributes read as empty texts";
    EXPECT_EQ(items.Items(0)->Caption, " - ");
    EXPECT_TRUE(items.Items(0)->ISURL);
    EXPECT_EQ(items.Items(1)->FileName, "/o") << "any element in the list is an entry";
    EXPECT_FALSE(items.Items(1)->ISURL) << "a missing Url means a local file";
    // On save, the root name and Keep stay in place. Each entry element is rewritten as a LIST
    // with all five attributes in a fixed order, and True becomes 1.
    ASSERT_TRUE(WritePlaylist(path, items));
    EXPECT_EQ(dir.read("Default.pls"),
              std::string(kHeader) +
                  "<Mine>\n"
                  "  <Keep a=\"1\"/>\n"
                  "  <PlayerList>\n"
                  "    <LIST Path=\"\" Title=\"\" Artist=\"\" Url=\"1\" Ltime=\"0\"/>\n"
                  "    <LIST Path=\"/o\" Title=\"\" Artist=\"\" Url=\"0\" Ltime=\"2\"/>\n"
                  "  </PlayerList>\n"
                  "</Mine>\n");
}

TEST_F(PlaylistFile, AFileWithoutAListGetsOneAppendedToItsRoot) {
    // The root has an unrelated child but no PlayerList.
    dir.write("Default.pls", "<?xml version=\"1.0\"?><DefaultList><Other/></DefaultList>");
    EXPECT_EQ(ReadPlaylist(path, items).added, 0);
    Fill({{"/a", "a", "", false, 0}});
    // The new PlayerList is added after the root's existing children.
    ASSERT_TRUE(WritePlaylist(path, items));
    EXPECT_EQ(dir.read("Default.pls"),
              std::string(kHeader) +
                  "<DefaultList>\n  <Other/>\n  <PlayerList>\n"
                  "    <LIST Path=\"/a\" Title=\"a\" Artist=\"\" Url=\"0\" Ltime=\"0\"/>\n"
                  "  </PlayerList>\n</DefaultList>\n");
}

TEST_F(PlaylistFile, SavingOverOddEntryElementsWritesCleanEntries) {
    // The elements of the old list are reused for the new entries whatever they held.
    dir.write("Default.pls",
              "<?xml version=\"1.0\"?><DefaultList><PlayerList>"
              "<LIST Path=\"/x\" Extra=\"1\" Title=\"t\" Artist=\"\" Url=\"0\" "
              "Ltime=\"0\"><child/>text</LIST>"
              "<!-- a note --><Other Ltime=\"0\"/>"
              "<ns:LIST xmlns:ns=\"urn:x\" Ltime=\"0\"/>"
              "<LIST Title=\"a &amp; b\" Path=\"/p\" Artist=\"\" Url=\"0\" Ltime=\"1\"/>"
              "</PlayerList></DefaultList>");
    // Five entries are saved over an old list that holds four elements of mixed kinds plus a
    // comment. The result has exactly five LIST elements, with no leftover attributes, children,
    // text, namespace or comment.
    Fill({{"/1", "one", "A", false, 0.5},
          {"/2", "two", "", true, 0},
          {"/3", "three", "", false, 0},
          {"/4", "four", "", false, 0},
          {"/5", "five", "", false, 0}});
    ASSERT_TRUE(WritePlaylist(path, items));
    const std::string five = dir.read("Default.pls");
    EXPECT_EQ(five,
              std::string(kHeader) +
                  "<DefaultList>\n  <PlayerList>\n"
                  "    <LIST Path=\"/1\" Title=\"one\" Artist=\"A\" Url=\"0\" Ltime=\"0.5\"/>\n"
                  "    <LIST Path=\"/2\" Title=\"two\" Artist=\"\" Url=\"1\" Ltime=\"0\"/>\n"
                  "    <LIST Path=\"/3\" Title=\"three\" Artist=\"\" Url=\"0\" Ltime=\"0\"/>\n"
                  "    <LIST Path=\"/4\" Title=\"four\" Artist=\"\" Url=\"0\" Ltime=\"0\"/>\n"
                  "    <LIST Path=\"/5\" Title=\"five\" Artist=\"\" Url=\"0\" Ltime=\"0\"/>\n"
                  "  </PlayerList>\n</DefaultList>\n");
    // Deleting the first three and saving shrinks the list to two elements, so surplus old
    // elements are dropped.
    items.Delete(0);
    items.Delete(0);
    items.Delete(0);
    ASSERT_TRUE(WritePlaylist(path, items));
    EXPECT_EQ(dir.read("Default.pls"),
              std::string(kHeader) +
                  "<DefaultList>\n  <PlayerList>\n"
                  "    <LIST Path=\"/4\" Title=\"four\" Artist=\"\" Url=\"0\" Ltime=\"0\"/>\n"
                  "    <LIST Path=\"/5\" Title=\"five\" Artist=\"\" Url=\"0\" Ltime=\"0\"/>\n"
                  "  </PlayerList>\n</DefaultList>\n");
}

TEST_F(PlaylistFile, MalformedFileIsKeptAsideAndNotDestroyed) {
    // The PlayerList and the root are never closed, so the document does not parse.
    const std::string broken =
        "<?xml version=\"1.0\"?><DefaultList><PlayerList><LIST Path=\"/a\" Ltime=\"0\"/>";
    dir.write("Default.pls", broken);
    const TPlaylistReadResult r = ReadPlaylist(path, items);
    EXPECT_TRUE(r.damaged);
    EXPECT_FALSE(r.error.empty());
    // Even the LIST before the break is not added: a file that does not parse yields no entries at
    // all.
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(dir.read("Default.pls"), broken) << "reading changes nothing";

    Fill({{"/new", "n", "", false, 0}});
    // The write does not overwrite the damaged bytes. It first moves them to a file whose name
    // starts with Default.pls.bad-, puts that path in keptAside, and still succeeds.
    const TPlaylistWriteResult w = WritePlaylist(path, items);
    ASSERT_TRUE(w) << w.error;
    ASSERT_FALSE(w.keptAside.empty());
    EXPECT_NE(w.keptAside.find("Default.pls.bad-"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(w.keptAside), broken);

    TDDPlaylistItems again(owner);
    // The new file reads cleanly, and saving it again adds no second kept-aside file, so the
    // folder still holds only the first one.
    EXPECT_EQ(ReadPlaylist(path, again).added, 1);
    EXPECT_TRUE(WritePlaylist(path, again));
    EXPECT_EQ(OtherFiles().size(), 1u) << "a clean file is not kept aside again";
}

TEST_F(PlaylistFile, UnreadableEntriesAreSkippedAndTheFileIsKeptAsideBeforeTheNextSave) {
    // Each case puts one bad entry between two good ones. A missing Ltime is refused, though a
    // missing Url was accepted above. Url="yes" is refused, though True was read.
    const struct {
        const char* name;
        const char* badEntry;
    } cases[] = {
        {"length not a number", "<LIST Path=\"/bad\" Ltime=\"abc\" Url=\"0\"/>"},
        {"length missing", "<LIST Path=\"/bad\" Url=\"0\"/>"},
        {"length not finite", "<LIST Path=\"/bad\" Ltime=\"nan\" Url=\"0\"/>"},
        {"flag not a flag", "<LIST Path=\"/bad\" Ltime=\"0\" Url=\"yes\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir d;
        const std::string file = d.file("Default.pls");
        const std::string bytes = std::string("<?xml version=\"1.0\"?><DefaultList><PlayerList>") +
                                  "<LIST Path=\"/a\" Ltime=\"0.5\" Url=\"0\"/>" + c.badEntry +
                                  "<LIST Path=\"/c\" Ltime=\"0.25\" Url=\"1\"/>" +
                                  "</PlayerList></DefaultList>";
        d.write("Default.pls", bytes);
        test::CountingOwner o;
        TDDPlaylistItems list(o);
        const TPlaylistReadResult r = ReadPlaylist(file, list);
        // A bad entry marks the file damaged and counts as unreadable, yet the good entries around
        // it still load and the file is left as it was.
        EXPECT_TRUE(r.damaged);
        EXPECT_EQ(r.unreadable, 1);
        EXPECT_FALSE(r.error.empty());
        ASSERT_EQ(list.Count(), 2) << "the readable entries are kept";
        EXPECT_EQ(list.Items(0)->FileName, "/a");
        EXPECT_EQ(list.Items(1)->FileName, "/c");
        EXPECT_EQ(list.Items(1)->LongTime, 0.25);
        EXPECT_EQ(d.read("Default.pls"), bytes);

        // The file on disk is still damaged, so this save moves its bytes aside before writing the
        // two good entries.
        const TPlaylistWriteResult w = WritePlaylist(file, list);
        ASSERT_TRUE(w) << w.error;
        EXPECT_EQ(ReadFileBytes(w.keptAside), bytes);
        TDDPlaylistItems reread(o);
        EXPECT_EQ(ReadPlaylist(file, reread).added, 2);
    }
}

TEST_F(PlaylistFile, FailedSaveIsReportedAndLeavesTheOldFile) {
    // A name so long that no temporary file fits next to it; permissions would not stop
    // a test run as root.
    const std::string name(250, 'p');
    const std::string longPath = dir.file(name);
    const std::string before = std::string(kHeader) +
                               "<DefaultList><PlayerList><LIST Path=\"/a\" Title=\"a\" Artist=\"\" "
                               "Url=\"0\" Ltime=\"0\"/></PlayerList></DefaultList>\n";
    dir.write(name, before);
    // The result is false and carries an error, and the file keeps the bytes it held before.
    const TPlaylistWriteResult w = WritePlaylist(longPath, items);
    EXPECT_FALSE(w);
    EXPECT_FALSE(w.error.empty());
    EXPECT_EQ(dir.read(name), before);
}

TEST_F(PlaylistFile, DamagedFileThatCannotBeKeptAsideIsNotOverwritten) {
    const std::string name(240, 'q');  // "<name>.bad-<stamp>" is too long to exist
    dir.write(name, "<not xml");
    Fill({{"/a", "a", "", false, 0}});
    // No read was done first: the write itself finds that the old file does not parse, tries to
    // keep it aside, and refuses to overwrite it when that fails.
    const TPlaylistWriteResult w = WritePlaylist(dir.file(name), items);
    EXPECT_FALSE(w);
    // The error contains the same phrase that the folder case below checks is absent.
    EXPECT_NE(w.error.find("另存"), std::string::npos) << w.error;
    EXPECT_EQ(dir.read(name), "<not xml");
}

TEST_F(PlaylistFile, TextXmlCannotHoldDoesNotBreakTheFile) {
    // The title holds a control byte and a byte that is not valid UTF-8, and XML text can carry
    // neither.
    Fill({{"/ok.mp3", "ctl\x01title\xFF", "ok", false, 0}, {"/next", "n", "", false, 0}});
    ASSERT_TRUE(WritePlaylist(path, items));
    TDDPlaylistItems loaded(owner);
    const TPlaylistReadResult r = ReadPlaylist(path, loaded);
    EXPECT_FALSE(r.damaged);
    ASSERT_EQ(loaded.Count(), 2);
    // Each of the two bytes comes back as the same three-byte sequence. The next entry is read
    // intact, so the file still parses.
    EXPECT_EQ(loaded.Items(0)->Title, "ctl\xEF\xBF\xBDtitle\xEF\xBF\xBD");
    EXPECT_EQ(loaded.Items(1)->FileName, "/next");
}

// Linux file names are bytes. Names XML cannot carry are kept exact beside a readable
// form, and come back byte for byte.
TEST_F(PlaylistFile, FileNamesThatAreNotUtf8SurviveExactly) {
    // RawPath writes each kept byte as %XX and a literal percent as %25, so /100%\xFF.mp3 becomes
    // /100%25%FF.mp3. Control bytes and the non-character are escaped too, even though they are
    // valid UTF-8.
    const struct {
        const char* name;
        std::string fileName;
        std::string shown;  // the Path attribute, and the title made from the name
        std::string raw;    // the RawPath attribute
    } cases[] = {
        {"Latin-1", "/music/caf\xE9.mp3", "/music/caf\xC3\xA9.mp3", "/music/caf%E9.mp3"},
        {"GBK", "/\xD2\xF4\xC0\xD6/\xB8\xE8.mp3", "/\xE9\x9F\xB3\xE4\xB9\x90/\xE6\xAD\x8C.mp3",
         "/%D2%F4%C0%D6/%B8%E8.mp3"},
        {"control bytes", "/a\x01\x1F\x7F.mp3", "/a\xE2\x90\x81\xE2\x90\x9F\xE2\x90\xA1.mp3",
         "/a%01%1F%7F.mp3"},
        {"percent beside a stray byte", "/100%\xFF.mp3", "/100%\xC3\xBF.mp3", "/100%25%FF.mp3"},
        {"non-character", "/x\xEF\xBF\xBF.mp3", "/x\xEF\xBF\xBD.mp3", "/x%EF%BF%BF.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first keeps each case to two entries, the second with a plain name.
        items.Clear();
        Fill({{c.fileName, "t", "a", false, 0.25}, {"/plain.mp3", "p", "", false, 0}});
        ASSERT_TRUE(WritePlaylist(path, items));
        const std::string text = dir.read("Default.pls");
        EXPECT_NE(text.find("RawPath=\"" + c.raw + "\""), std::string::npos) << text;
        // The plain name gets no RawPath attribute.
        EXPECT_EQ(text.find("RawPath=\"/plain"), std::string::npos) << "only where needed";

        TDDPlaylistItems loaded(owner);
        EXPECT_FALSE(ReadPlaylist(path, loaded).damaged);
        ASSERT_EQ(loaded.Count(), 2);
        EXPECT_EQ(loaded.Items(0)->FileName, c.fileName);
        EXPECT_EQ(loaded.Items(1)->FileName, "/plain.mp3");
        // DisplayPath gives the same readable form that is stored as Path.
        EXPECT_EQ(DisplayPath(c.fileName), c.shown);
    }
}

TEST_F(PlaylistFile, ReadablePathWinsOverExactBytesItNoLongerMatches) {
    // Each of the three entries has a RawPath. For the first, Path matches the readable form of
    // its bytes. The second's Path was changed. The third's RawPath has a percent sign with no two
    // hex digits after it.
    dir.write("Default.pls",
              std::string(kHeader) +
                  "<DefaultList><PlayerList>"
                  // As the player writes it.
                  "<LIST Path=\"/caf\xA8\xA6.mp3\" Title=\"\" Artist=\"\" Url=\"0\" Ltime=\"0\" "
                  "RawPath=\"/caf%E9.mp3\"/>"
                  // Path edited by hand since.
                  "<LIST Path=\"/edited.mp3\" Title=\"\" Artist=\"\" Url=\"0\" Ltime=\"0\" "
                  "RawPath=\"/caf%E9.mp3\"/>"
                  // Not an escape we write.
                  "<LIST Path=\"/bad%.mp3\" Title=\"\" Artist=\"\" Url=\"0\" Ltime=\"0\" "
                  "RawPath=\"/bad%.mp3\"/>"
                  "</PlayerList></DefaultList>");
    TDDPlaylistItems loaded(owner);
    // None of this marks the file damaged. RawPath is used only for the first entry; the other two
    // fall back to Path.
    EXPECT_FALSE(ReadPlaylist(path, loaded).damaged);
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.Items(0)->FileName, "/caf\xE9.mp3");
    EXPECT_EQ(loaded.Items(1)->FileName, "/edited.mp3");
    EXPECT_EQ(loaded.Items(2)->FileName, "/bad%.mp3");
}

// A playlist file that is a folder, a FIFO or a device is "cannot read" with a reason,
// never a crash or a wait, and is never replaced.
TEST_F(PlaylistFile, WhatIsNotAFileCannotBeReadAndIsLeftAlone) {
    // A folder takes the playlist's place.
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    const TPlaylistReadResult r = ReadPlaylist(path, items);
    EXPECT_TRUE(r.damaged);
    EXPECT_NE(r.error.find("文件夹"), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find("另存"), std::string::npos) << "a folder is not moved aside";
    Fill({{"/a", "a", "", false, 0}});
    // Saving over the folder fails, nothing is moved aside, and the folder remains.
    const TPlaylistWriteResult w = WritePlaylist(path, items);
    EXPECT_FALSE(w);
    EXPECT_TRUE(w.keptAside.empty());
    EXPECT_TRUE(DirectoryExists(path));

    const std::string fifo = dir.file("fifo.pls");
    // A FIFO with no writer would block an ordinary open for reading, so the read must return and
    // report damage instead.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    TDDPlaylistItems fromFifo(owner);
    EXPECT_TRUE(ReadPlaylist(fifo, fromFifo).damaged);
}

TEST(TDKPlist, ElementPathsFindOrCreateAllButTheLastStep) {
    TDKPlist plist("", "Root");
    // AddEntry takes the element path, title, length, file path, Url text and artist. Missing
    // steps before the last are created once and then reused, a single step adds under the root,
    // and each call makes a new last element.
    EXPECT_TRUE(plist.AddEntry("A/B/LIST", "t", 0, "/p", "0", "a"));
    EXPECT_TRUE(plist.AddEntry("A/B/LIST", "u", 0.5, "/q", "1", "b"));
    EXPECT_TRUE(plist.AddEntry("LIST", "v", 0, "/r", "0", ""));
    // A path with an empty step is refused.
    EXPECT_FALSE(plist.AddEntry("A//LIST", "w", 0, "/s", "0", ""));
    // Adding entries marks the document as modified.
    EXPECT_TRUE(plist.Modified());
    EXPECT_EQ(plist.Serialize(),
              std::string(kHeader) +
                  "<Root>\n  <A>\n    <B>\n"
                  "      <LIST Path=\"/p\" Title=\"t\" Artist=\"a\" Url=\"0\" Ltime=\"0\"/>\n"
                  "      <LIST Path=\"/q\" Title=\"u\" Artist=\"b\" Url=\"1\" Ltime=\"0.5\"/>\n"
                  "    </B>\n  </A>\n"
                  "  <LIST Path=\"/r\" Title=\"v\" Artist=\"\" Url=\"0\" Ltime=\"0\"/>\n"
                  "</Root>\n");
}

TEST(TDKPlist, RecordsComeInDocumentOrder) {
    test::TempDir dir;
    // This file has no declaration and a comment between its entries, and the second LIST has no
    // Artist.
    dir.write("p.pls",
              "<R><L><LIST Title=\"t1\" Artist=\"a1\" Path=\"/1\" Url=\"0\" Ltime=\"1.5\"/>"
              "<!-- note --><LIST Title=\"t2\" Path=\"/2\" Url=\"1\" Ltime=\"2\"/></L></R>");
    TDKPlist plist(dir.file("p.pls"), "R");
    EXPECT_TRUE(plist.LoadList("L"));
    ASSERT_EQ(plist.EntryCount(), 2);
    EXPECT_EQ(plist.Entry(0)->Title, "t1");
    EXPECT_EQ(plist.Entry(0)->Artist, "a1");
    EXPECT_EQ(plist.Entry(0)->Path, "/1");
    EXPECT_EQ(plist.Entry(0)->Ltime, 1.5);
    EXPECT_EQ(plist.Entry(1)->Url, "1");
    // Indices outside the loaded entries give null.
    EXPECT_EQ(plist.Entry(2), nullptr);
    EXPECT_EQ(plist.Entry(-1), nullptr);
    // Loading a list element that does not exist succeeds and keeps the entries already loaded.
    EXPECT_TRUE(plist.LoadList("Missing"));
    EXPECT_EQ(plist.EntryCount(), 2);
    // Loading alone does not mark the document as modified.
    EXPECT_FALSE(plist.Modified());
    // TakeEntries moves the records out in order and leaves the document empty.
    const std::vector<TPList> taken = plist.TakeEntries();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].Title, "t2");
    EXPECT_EQ(plist.EntryCount(), 0);
}

}  // namespace
