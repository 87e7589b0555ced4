/*
 * Tests TDKConfig, which reads and writes attributes on slash-separated element paths under a
 * named root of an XML file saved as GB2312. Reads return the caller's default for anything
 * missing, empty or unparsable, and leave the file alone. Writes set Modified, and as these scoped
 * blocks show, a modified config is written out when it is destroyed, or at once by Save through a
 * replacing write. A file that fails to parse is moved aside on the first successful save, and the
 * notice functions turn these states into text for the user.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/config/SettingsNotice.h"
#include "core/config/TDKConfig.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {
// The volume is not a number, the EQ ID is one and the skin name is empty: one case for each
// fallback that the first test checks.
const char* kSample =
    "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
    "<MainConfig>\n"
    "  <Window>\n"
    "    <Volume Value=\"abc\"/>\n"
    "    <EQ ID=\"3\"/>\n"
    "    <SKIN NAME=\"\"/>\n"
    "  </Window>\n"
    "</MainConfig>\n";
}

TEST(Config, ReadsGiveDefaultsAndNeverTouchTheFile) {
    test::TempDir dir;
    dir.write("Velmo.xml", kSample);
    {
        TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
        // Text that does not parse as an integer falls back to the default, just as a missing
        // element does.
        EXPECT_EQ(config.ReadInteger("Window/Volume", "Value", 65), 65);  // "abc"
        EXPECT_EQ(config.ReadInteger("Window/PLAY", "PATTERN", 0), 0);    // missing element
        EXPECT_EQ(config.ReadInteger("Window/EQ", "ID", 0), 3);
        EXPECT_EQ(config.ReadString("Window/SKIN", "NAME", "Default"), "Default");  // empty text
        EXPECT_EQ(config.ReadString("Window/EQ", "MISSING", "d"), "d");
        EXPECT_EQ(config.ReadString("window/EQ", "ID", "case"),
                  "case");  // names are case-sensitive
        // Reads never set Modified, so leaving the block saves nothing and the file still matches
        // kSample byte for byte.
        EXPECT_FALSE(config.Modified());
    }
    EXPECT_EQ(dir.read("Velmo.xml"), kSample);
}

TEST(Config, MissingFileStaysMissingAfterReadOnlyUse) {
    test::TempDir dir;
    {
        TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
        EXPECT_EQ(config.ReadString("Window/PLIST", "PATH", "x"), "x");
    }
    // Only a save would create the file; constructing and reading do not.
    EXPECT_FALSE(FileExists(dir.file("Velmo.xml")));
}

TEST(Config, WritesCreateElementsInOrderAndReplaceValues) {
    test::TempDir dir;
    dir.write("Velmo.xml", "<?xml version=\"1.0\"?><MainConfig><Other/></MainConfig>");
    {
        TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
        // New elements are appended after the existing children in the order they are written.
        config.WriteInteger("Window/EQ", "ID", 4);
        config.WriteString("Window/SKIN", "NAME", "Blue");
        config.WriteInteger("Window/EQ", "ID", 5);  // replaces, no second element
        EXPECT_TRUE(config.Modified());
    }
    // The saved form always gets the GB2312 declaration, even though the input had no encoding,
    // and is indented two spaces per level.
    EXPECT_EQ(dir.read("Velmo.xml"),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
              "<MainConfig>\n"
              "  <Other/>\n"
              "  <Window>\n"
              "    <EQ ID=\"5\"/>\n"
              "    <SKIN NAME=\"Blue\"/>\n"
              "  </Window>\n"
              "</MainConfig>\n");
}

TEST(Config, ChineseTextRoundTripsThroughGb2312) {
    test::TempDir dir;
    const std::string path =
        "/home/\xE7\x94\xA8\xE6\x88\xB7/\xE9\x9F\xB3\xE4\xB9\x90/";  // 用户/音乐
    const std::string rare = "\xF0\x9F\x8E\xB5 & <\"q\">";  // not in GB2312, and markup characters
    {
        TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
        config.WriteString("Window/MUSIC", "PATH", path);
        config.WriteString("Window/LRC", "PATH", rare);
        // An empty attribute name addresses the element's own text rather than an attribute.
        config.WriteString("Window/TEXT", "", "element text");
    }
    const std::string bytes = dir.read("Velmo.xml");
    // These are the GB2312 bytes of the first two path characters, so the text is transcoded
    // rather than stored as UTF-8 or as character references.
    EXPECT_NE(bytes.find("\xD3\xC3\xBB\xA7"), std::string::npos)
        << "用户 is stored as GB2312 bytes";
    TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
    EXPECT_EQ(config.ReadString("Window/MUSIC", "PATH", ""), path);
    // A character that GB2312 lacks and the markup characters both survive the save and reload
    // unchanged.
    EXPECT_EQ(config.ReadString("Window/LRC", "PATH", ""), rare);
    EXPECT_EQ(config.ReadString("Window/TEXT", "", "x"), "element text");
}

TEST(Config, MalformedFileIsKeptAsideBeforeTheFirstSave) {
    test::TempDir dir;
    dir.write("Velmo.xml", "<MainConfig><Window>");
    {
        TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
        // The truncated document sets LoadFailed, yet reads still answer with their defaults.
        EXPECT_TRUE(config.LoadFailed());
        EXPECT_EQ(config.ReadInteger("Window/Volume", "Value", 65), 65);
    }
    EXPECT_EQ(dir.read("Velmo.xml"), "<MainConfig><Window>") << "reading alone changes nothing";
    std::string aside;
    {
        TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
        config.WriteInteger("Window/Volume", "Value", 40);
        // This second config on the still-broken file moves those bytes aside on its first
        // successful Save, before it writes the new document.
        ASSERT_TRUE(config.Save());
        aside = config.KeptAsidePath();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(aside.find("Velmo.xml.bad-"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(aside), "<MainConfig><Window>");
    TDKConfig reread(dir.file("Velmo.xml"), "MainConfig");
    // The reread sees the written 40, so the new file replaced the broken one.
    EXPECT_EQ(reread.ReadInteger("Window/Volume", "Value", 65), 40);
}

TEST(Config, FailedSaveIsReportedAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    // A folder where the file should be: the rename fails even for root.
    dir.write("Velmo.xml/keep", "x");
    TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
    config.WriteInteger("Window/EQ", "ID", 1);
    // The failure is reported, and Modified stays true so that the change is not counted as saved.
    EXPECT_FALSE(config.Save());
    EXPECT_FALSE(config.LastError().empty());
    EXPECT_TRUE(config.Modified());
    EXPECT_EQ(dir.read("Velmo.xml/keep"), "x");
    // Only the Velmo.xml folder is left: the temporary file written before the failed rename has
    // been removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Config, TextXmlCannotHoldIsReplacedAndGbkFilesLoad) {
    test::TempDir dir;
    {
        TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
        config.WriteString("Window/MUSIC", "PATH",
                           "/a\x01"
                           "b\xFF"
                           "c");
    }
    {
        TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
        // The saved file parses, so nothing XML cannot hold reached the document.
        EXPECT_FALSE(config.LoadFailed());
        // The control byte and the invalid byte each come back as the same three-byte replacement
        // sequence.
        EXPECT_EQ(config.ReadString("Window/MUSIC", "PATH", ""),
                  "/a\xEF\xBF\xBD"
                  "b\xEF\xBF\xBD"
                  "c");
    }
    // 喆 is in GBK but not in GB2312; older files declared GB2312 yet held such bytes.
    const std::string name = "\xE5\x96\x86";
    // The bytes come from Utf8ToGb18030 under a GB2312 declaration; the loader still accepts them
    // and returns the original UTF-8.
    dir.write("Old.xml",
              "<?xml version=\"1.0\" encoding=\"GB2312\"?><MainConfig><Window><SKIN NAME=\"" +
                  Utf8ToGb18030(name) + "\"/></Window></MainConfig>");
    TDKConfig old(dir.file("Old.xml"), "MainConfig");
    EXPECT_FALSE(old.LoadFailed());
    EXPECT_EQ(old.ReadString("Window/SKIN", "NAME", ""), name);
}

// Settings that fall back to their defaults are told to the user, once at start and once
// when the unreadable file is moved aside.
TEST(Config, UnusableFileIsToldInTheNotices) {
    test::TempDir dir;
    dir.write("Damaged.xml", "<MainConfig><Window>");
    // A folder at the config path is a path that exists but cannot be read as a file.
    ASSERT_EQ(::mkdir(dir.file("Folder.xml").c_str(), 0755), 0);
    dir.write("Good.xml", kSample);
    {
        TDKConfig damaged(dir.file("Damaged.xml"), "MainConfig");
        const std::string notice = SettingsResetNotice(damaged);
        // The damaged file's notice speaks of default settings (默认设置) and of the file being kept
        // elsewhere (另存).
        EXPECT_NE(notice.find("默认设置"), std::string::npos) << notice;
        EXPECT_NE(notice.find("另存"), std::string::npos) << notice;
        damaged.WriteInteger("Window/EQ", "ID", 1);
        ASSERT_TRUE(damaged.Save());
        // Once the file is saved, the kept-aside notice names the exact path that KeptAsidePath
        // returns.
        EXPECT_NE(SettingsKeptAsideNotice(damaged).find(damaged.KeptAsidePath()),
                  std::string::npos);
    }
    {
        // A folder is not moved aside, and the notice does not promise it.
        TDKConfig folder(dir.file("Folder.xml"), "MainConfig");
        const std::string notice = SettingsResetNotice(folder);
        EXPECT_NE(notice.find("文件夹"), std::string::npos) << notice;
        EXPECT_EQ(notice.find("另存"), std::string::npos) << notice;
        folder.WriteInteger("Window/EQ", "ID", 1);
        // Save fails on the folder, no kept-aside notice is produced, and the folder is left where
        // it was.
        EXPECT_FALSE(folder.Save());
        EXPECT_TRUE(SettingsKeptAsideNotice(folder).empty());
        EXPECT_TRUE(DirectoryExists(dir.file("Folder.xml")));
    }
    TDKConfig good(dir.file("Good.xml"), "MainConfig");
    // A readable file and a missing one both give an empty notice; only a file that exists but
    // cannot be used gives one.
    EXPECT_TRUE(SettingsResetNotice(good).empty());
    TDKConfig missing(dir.file("Missing.xml"), "MainConfig");
    EXPECT_TRUE(SettingsResetNotice(missing).empty());
}

// Names of elements the program did not write survive a save even when GB2312 lacks
// their characters: a character reference in a name would make the file unreadable.
TEST(Config, ForeignNamesGb2312LacksSurviveASave) {
    const struct {
        const char* name;
        std::string markup;
    } cases[] = {
        {"element", "<\xF0\x9F\x8E\xB5 a=\"1\"/>"},
        {"attribute", "<Plugin \xE5\xB1\xAC=\"2\"/>"},
        {"instruction", "<?\xE5\xB1\xAC data?>"},
        {"comment", "<!-- \xE5\xB1\xAC -->"},
        {"namespace prefix", "<\xE5\xB1\xAC:x xmlns:\xE5\xB1\xAC=\"urn:a\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // Each case puts a name that GB2312 cannot encode into a different kind of markup, in a
        // document declared as UTF-8 so that it loads.
        dir.write("Velmo.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MainConfig>" + c.markup +
                                   "</MainConfig>");
        {
            TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
            ASSERT_FALSE(config.LoadFailed());
            // This write marks the config modified, so the whole document, foreign markup
            // included, is saved when the block ends.
            config.WriteString("Window/SKIN", "NAME", "\xE5\x96\x86");
        }
        TDKConfig reread(dir.file("Velmo.xml"), "MainConfig");
        ASSERT_FALSE(reread.LoadFailed()) << dir.read("Velmo.xml");
        EXPECT_EQ(reread.ReadString("Window/SKIN", "NAME", ""), "\xE5\x96\x86");
        // The markup comes back unchanged, so the names were neither dropped nor rewritten as
        // references.
        EXPECT_NE(reread.Serialize().find(c.markup), std::string::npos) << reread.Serialize();
    }
    // Names GB2312 has keep the declared encoding.
    test::TempDir dir;
    {
        TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
        // The element names are characters GB2312 has, and the value is one it lacks.
        config.WriteString("Window/\xE7\xAA\x97\xE5\x8F\xA3", "NAME", "\xF0\x9F\x8E\xB5");
    }
    const std::string text = dir.read("Velmo.xml");
    EXPECT_NE(text.find("encoding=\"GB2312\""), std::string::npos) << text;
    EXPECT_NE(text.find("&#127925;"), std::string::npos) << "a value takes a reference";
}
